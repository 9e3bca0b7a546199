/*
 * Gathers this run's three data directories from the platform layer.
 */
#include "app/DataFolders.h"

#include "platform/ProcessPaths.h"

DataDirectories dataDirectoriesOfThisRun()
{
    return {platform::currentDirectory(), platform::userConfigDirectory(), platform::programDirectory()};
}
