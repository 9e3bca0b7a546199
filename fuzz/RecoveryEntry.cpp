// The recovery target's work on one input: the input is the recovery copy of a landscape,
// newer than the landscape, and the editor opens the landscape. A copy is either offered (and
// then loads) or set aside unchanged with a report; it is never used unchecked.
#include "FuzzEntries.h"
#include "FuzzScratch.h"

#include "app/FileNames.h"
#include "app/LoopHost.h"
#include "app/Recovery.h"
#include "landscape/LandscapeBuilder.h"
#include "landscape/LandscapeFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace fuzz {
namespace {

// Answers every question with "Open Recovered" and remembers what it was shown.
class AnsweringHost : public LoopHost {
public:
    int questions = 0;
    std::vector<std::string> messages;

    bool nextMessage(platform::Message&) override { return false; }
    void waitWhileInactive() override {}
    void waitForInput(int) override {}
    void stepFrame() override {}
    void drawFrame() override {}
    void frameDone() override {}
    bool askYesNo(const std::string&, const std::string&) override { return false; }
    platform::SaveChangesAnswer askSaveChanges(const std::string&, const std::string&) override
    {
        return platform::SaveChangesAnswer::Cancel;
    }
    int askChoice(const std::string&, const std::string&, const std::vector<std::string>&) override
    {
        ++questions;
        return 0;
    }
    void showMessage(const std::string&, const std::string& text) override { messages.push_back(text); }
    bool openDialog(const std::string&, const std::string&, std::string&) override { return false; }
    bool saveDialog(const std::string&, const std::string&, std::string&) override { return false; }
    bool openRulesDialog(const std::string&, const std::string&, std::string&) override { return false; }
};

// The landscape the copies belong to, an hour older than every copy written now, and the
// keeper with its recovery folder, both in the scratch directory.
struct Scratch {
    std::string landscape;
    std::unique_ptr<RecoveryKeeper> keeper;
};

Scratch& scratch()
{
    static Scratch made = [] {
        Scratch s;
        s.landscape = scratchPath("island.lnd");
        LandscapeBuilder builder(1, 1, 1);
        builder.setMapEntry(3, 4, 1);
        builder.setBlockHeights(0, 100);
        if (!builder.writeTo(s.landscape)) {
            std::perror("tellurix fuzz: cannot write the landscape");
            std::abort();
        }
        const timespec times[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
        ::utimensat(AT_FDCWD, s.landscape.c_str(), times, 0);
        s.keeper = std::make_unique<RecoveryKeeper>(scratchPath("recovery"));
        ::mkdir(s.keeper->directory().c_str(), 0700);
        return s;
    }();
    return made;
}

// The files in the kept/ folder, removed once read.
std::vector<std::string> takeKept(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(folder + "/" + name);
        }
        ::closedir(dir);
    }
    return names;
}

}  // namespace

std::string recoveryInput(const uint8_t* data, std::size_t size)
{
    Scratch& s = scratch();
    RecoveryKeeper& keeper = *s.keeper;
    const std::string copy = keeper.copyPathFor(s.landscape);
    writeScratchFile("recovery/" + copy.substr(copy.rfind('/') + 1), data, size);

    AnsweringHost host;
    std::string opened;
    const OpenChoice choice = keeper.chooseOnOpen(s.landscape, host, opened);
    const std::vector<std::string> kept = takeKept(keeper.directory() + "/kept");
    std::string problem;
    if (choice == OpenChoice::Recovered) {
        LandscapeFile file;
        std::string error;
        if (host.questions != 1 || !host.messages.empty() || opened != copy || !kept.empty())
            problem = "an offered copy was not asked about once, alone";
        else if (!file.load(copy, error))
            problem = "an offered copy does not load: " + error;
        else if (file.bufferSize != size)
            problem = "the offered copy loads as " + std::to_string(file.bufferSize) + " bytes of " +
                      std::to_string(size);
    } else if (choice == OpenChoice::File) {
        const bool keptWhole = kept.size() == 1 && readBackFile(kept[0]) == std::vector<uint8_t>(data, data + size);
        if (host.questions != 0 || host.messages.size() != 1 ||
            host.messages[0].find(quotedFileName(s.landscape)) == std::string::npos)
            problem = "a copy set aside was not reported once, naming the landscape";
        else if (::access(copy.c_str(), F_OK) == 0)
            problem = "a copy set aside is still offered";
        else if (!keptWhole)
            problem = "a copy set aside was not kept as it was";
    } else {
        problem = "opening gave nothing though the question was answered";
    }
    for (const std::string& path : kept)
        ::unlink(path.c_str());
    ::unlink(copy.c_str());
    return problem;
}

}  // namespace fuzz
