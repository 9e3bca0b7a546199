// The recovery target's work on one input: the input is the recovery copy of a landscape,
// newer than the landscape, and the editor opens the landscape. A copy is either offered (and
// then loads) or set aside unchanged with a report; it is never used unchecked.
#include "FuzzEntries.h"

#include "app/MainLoop.h"
#include "app/Recovery.h"
#include "landscape/HeightmapFile.h"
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
};

struct Scratch {
    std::string directory;
    std::string landscape;  // the file the copy belongs to, older than every copy
    std::unique_ptr<RecoveryKeeper> keeper;
};

void removeTree(const std::string& path)
{
    if (DIR* dir = ::opendir(path.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                removeTree(path + "/" + name);
        }
        ::closedir(dir);
        ::rmdir(path.c_str());
    } else {
        ::unlink(path.c_str());
    }
}

Scratch* scratchForExit = nullptr;

void removeScratch()
{
    if (scratchForExit)
        removeTree(scratchForExit->directory);
}

Scratch& scratch()
{
    static Scratch made = [] {
        Scratch s;
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tellurix-fuzz-recovery-XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            std::perror("tellurix fuzz: cannot make a scratch directory");
            std::abort();
        }
        s.directory = pattern;
        s.landscape = s.directory + "/island.lnd";
        LandscapeBuilder builder(1, 1, 1);
        builder.setMapEntry(3, 4, 1);
        builder.setBlockHeights(0, 100);
        if (!builder.writeTo(s.landscape)) {
            std::perror("tellurix fuzz: cannot write the landscape");
            std::abort();
        }
        // An hour in the past, so that every copy written now is newer.
        const timespec times[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
        ::utimensat(AT_FDCWD, s.landscape.c_str(), times, 0);
        s.keeper = std::make_unique<RecoveryKeeper>(s.directory + "/recovery");
        ::mkdir(s.keeper->directory().c_str(), 0700);
        return s;
    }();
    if (!scratchForExit) {
        scratchForExit = &made;
        std::atexit(removeScratch);
    }
    return made;
}

bool writeWhole(const std::string& path, const uint8_t* data, std::size_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    std::size_t done = 0;
    while (fd >= 0 && done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    return fd >= 0 && ::close(fd) == 0 && done == size;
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
    if (!writeWhole(copy, data, size)) {
        std::perror("tellurix fuzz: cannot write the copy");
        std::abort();
    }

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
        std::vector<uint8_t> keptBytes;
        std::string ignored;
        const bool keptWhole = kept.size() == 1 && readWholeFile(kept[0], keptBytes, ignored) &&
                               keptBytes == std::vector<uint8_t>(data, data + size);
        if (host.questions != 0 || host.messages.size() != 1 ||
            host.messages[0].find("\"island.lnd\"") == std::string::npos)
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
