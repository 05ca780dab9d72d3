// Linked into every test program: before main runs, the program gets a temporary folder of its own (TMPDIR, which
// Qt and the web engine's processes use), and the folder goes with everything in it when the program ends. A suite
// run thus leaves nothing in the system's temporary folder, even where a test forgets to clean up.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace {

class TestTemporaryFolder {
public:
    TestTemporaryFolder() {
        // Before any thread exists, so changing the environment is safe; plain POSIX, as Qt is not set up yet.
        const char* outer = std::getenv("TMPDIR");
        std::string pattern = (outer && *outer ? std::string(outer) : std::string("/tmp")) + "/lumivra-test-XXXXXX";
        if (mkdtemp(pattern.data())) {
            mPath = pattern;
            setenv("TMPDIR", mPath.c_str(), 1);
        }
    }
    ~TestTemporaryFolder() {
        if (!mPath.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(mPath, ignored);
        }
    }
    TestTemporaryFolder(const TestTemporaryFolder&) = delete;
    TestTemporaryFolder& operator=(const TestTemporaryFolder&) = delete;

private:
    std::string mPath;
};

const TestTemporaryFolder folder;

} // namespace
