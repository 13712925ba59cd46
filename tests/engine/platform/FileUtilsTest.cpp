/*
 * Builds two small asset folders in a temporary directory, points the FileUtils singleton at them,
 * and checks which file a relative name finds. The folders "generated" and "content" share one
 * picture with different text, so the text that is read tells which folder won. Later tests cover
 * remembered lookups, reads that go round the search path, the writable folder taken from the
 * environment, and the default search paths of a build-tree and an installed program. The
 * singleton, the environment and the working folder outlive a test, so whatever changes them has
 * to put them back.
 */
#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "tests/engine/platform/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Makes the parent folders first and replaces a file that exists. The stream is a temporary that
// closes at the end of the statement, so the text can be read back at once.
void writeFile(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Restores an environment variable when the test ends.
class ScopedEnv {
public:
    // The old value is copied because the pointer from getenv may not survive the setenv that
    // follows. A null value unsets the variable, which differs from setting it to empty text. The
    // name is kept as a pointer and must outlive the object.
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value) setenv(name, value, 1); else unsetenv(name);
    }
    ~ScopedEnv() {
        // An empty m_old means the variable was not set before, so it is removed rather than left
        // as empty text.
        if (m_old) setenv(m_name, m_old->c_str(), 1); else unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Taken before the paths are replaced, and given back in TearDown.
        saved = files().getSearchPaths();
        generated = dir.file("generated");
        content = dir.file("content");
        writeFile(generated + "/pic/both.png", "generated");
        writeFile(content + "/pic/both.png", "content");
        writeFile(content + "/levels/ld.json", "[1]");
        // The length is given because the text starts with a zero byte; without it the string
        // would end there and be empty.
        writeFile(generated + "/only-generated.bin", std::string("\0\1\2", 3));
        fs::create_directories(generated + "/folder.png");
        // One path without a closing slash and one with it: the tests expect the same form of
        // result from both.
        files().setSearchPaths({generated, content + "/"});
    }
    void TearDown() override {
        files().setAssetsUnchanging(false);
        files().setSearchPaths(saved);
        files().setWritablePath("");
    }
    static FileUtils& files() { return FileUtils::getInstance(); }

    testing::TempDir dir;
    std::vector<std::string> saved;
    std::string generated, content;
};

TEST_F(FileUtilsTest, SearchPathOrderDecides) {
    struct Case {
        const char* relative;
        std::string expected;  // "" = not found
    };
    const Case cases[] = {
        {"pic/both.png", generated + "/pic/both.png"},
        {"levels/ld.json", content + "/levels/ld.json"},
        {"only-generated.bin", generated + "/only-generated.bin"},
        {"pic/missing.png", ""},
        {"folder.png", ""},  // a folder is not a file
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.relative);
        EXPECT_EQ(files().fullPathForFilename(c.relative), c.expected);
        // The two questions must agree: a file exists exactly when it has a full path.
        EXPECT_EQ(files().isFileExist(c.relative), !c.expected.empty());
    }
    EXPECT_EQ(files().getStringFromFile("pic/both.png"), "generated");

    // The same two folders in the other order, and the other copy wins.
    files().setSearchPaths({content, generated});
    EXPECT_EQ(files().getStringFromFile("pic/both.png"), "content");
}

TEST_F(FileUtilsTest, SearchPathsAreNormalisedAndNotRepeated) {
    // Once a slash ends both, the first two entries are the same path and one is dropped. The add
    // below passes content without a slash and must recognise it too.
    files().setSearchPaths({generated, generated + "/", "", content});
    ASSERT_EQ(files().getSearchPaths().size(), 2u);
    EXPECT_EQ(files().getSearchPaths()[0], generated + "/");
    files().addSearchPath(content);
    EXPECT_EQ(files().getSearchPaths().size(), 2u);
}

TEST_F(FileUtilsTest, UnchangingAssetsAreLookedUpOncePerSearchPath) {
    files().setAssetsUnchanging(true);
    // This lookup comes before the file is written, so that there is a miss to remember.
    EXPECT_EQ(files().fullPathForFilename("pic/late.png"), "");
    writeFile(content + "/pic/late.png", "late");
    EXPECT_FALSE(files().isFileExist("pic/late.png")) << "a miss is remembered";
    EXPECT_EQ(files().fullPathForFilename("pic/both.png"), generated + "/pic/both.png");
    // Reads the text once so that it is held before the file is rewritten below.
    EXPECT_EQ(files().getStringFromFile("pic/both.png"), "generated");
    writeFile(generated + "/pic/both.png", "rewritten");
    EXPECT_EQ(files().getStringFromFile("pic/both.png"), "generated") << "a text read is kept";
    files().setSearchPaths({content});
    EXPECT_EQ(files().fullPathForFilename("pic/late.png"), content + "/pic/late.png") << "a new search path asks again";
    EXPECT_EQ(files().fullPathForFilename("pic/both.png"), content + "/pic/both.png");
    // Changing the paths drops the held text as well as the lookups, so the new text is read at
    // last.
    files().setSearchPaths({generated});
    EXPECT_EQ(files().getStringFromFile("pic/both.png"), "rewritten");
    files().setAssetsUnchanging(false);
    files().setSearchPaths({content});
    EXPECT_TRUE(files().isFileExist("pic/late.png"));
    fs::remove(content + "/pic/late.png");
    EXPECT_FALSE(files().isFileExist("pic/late.png")) << "changing assets are asked for every time";
}

TEST_F(FileUtilsTest, AbsolutePathsAndBinaryContent) {
    const std::string absolute = content + "/levels/ld.json";
    // An absolute path is taken as it stands and does not go through the search paths, but the
    // file still has to exist.
    EXPECT_EQ(files().fullPathForFilename(absolute), absolute);
    EXPECT_EQ(files().fullPathForFilename(content + "/nothing.json"), "");
    const auto data = files().getDataFromFile("only-generated.bin");
    ASSERT_TRUE(data.has_value());
    // The zero byte in front must come through as data. The extra brackets keep the commas of the
    // list from splitting the macro's arguments.
    EXPECT_EQ(*data, (std::vector<uint8_t>{0, 1, 2}));
    EXPECT_FALSE(files().getDataFromFile("pic/missing.png").has_value());
    EXPECT_FALSE(files().getStringFromFile("pic/missing.png").has_value());
}

// A path from the command line means the working folder, whatever the search path holds.
TEST_F(FileUtilsTest, PlainFilesAreReadWhereTheUserNamedThem) {
    // The working folder belongs to the whole process. The checks below are EXPECT and not ASSERT,
    // so a failure does not return before the folder is restored.
    const fs::path before = fs::current_path();
    fs::current_path(content);
    EXPECT_EQ(FileUtils::readPlainFile("levels/ld.json"), "[1]");
    EXPECT_EQ(FileUtils::readPlainFile("pic/both.png"), "content") << "not the search path's first copy";
    EXPECT_FALSE(FileUtils::readPlainFile("only-generated.bin").has_value()) << "the search path is not asked";
    EXPECT_FALSE(FileUtils::readPlainFile(generated + "/folder.png").has_value()) << "a folder is not a file";
    EXPECT_EQ(FileUtils::readPlainFile(generated + "/only-generated.bin"), std::string("\0\1\2", 3));
    fs::current_path(before);
}

TEST_F(FileUtilsTest, WritablePathFollowsXdgRules) {
    const std::string home = dir.file("home");
    const std::string xdg = dir.file("xdg");
    // Needs a name of its own, because the table keeps a bare pointer into it.
    const std::string xdgSlash = xdg + "/";
    struct Case {
        const char* name;
        const char* xdgValue;
        std::string expected;
    };
    const Case cases[] = {
        {"xdg set", xdg.c_str(), xdg + "/sugarlane/"},
        {"xdg with slash", xdgSlash.c_str(), xdg + "/sugarlane/"},
        {"xdg unset", nullptr, home + "/.local/share/sugarlane/"},
        {"xdg empty", "", home + "/.local/share/sugarlane/"},
        {"xdg relative is ignored", "relative/dir", home + "/.local/share/sugarlane/"},
    };
    ScopedEnv homeEnv("HOME", home.c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string xdgCopy = c.xdgValue ? c.xdgValue : "";
        // Lives for one row, so the variable is restored before the next row sets it. The
        // environment is asked again at each call; a value kept from an earlier row would fail
        // here.
        ScopedEnv xdgEnv("XDG_DATA_HOME", c.xdgValue ? xdgCopy.c_str() : nullptr);
        EXPECT_EQ(FileUtils::defaultWritablePath(), c.expected);
        EXPECT_EQ(files().getWritablePath(), c.expected);
        EXPECT_TRUE(fs::is_directory(c.expected)) << "created on demand";
    }
}

TEST_F(FileUtilsTest, WritablePathOverride) {
    files().setWritablePath(dir.file("override"));
    // The closing slash is added, so a file name can be appended directly.
    EXPECT_EQ(files().getWritablePath(), dir.file("override") + "/");
    EXPECT_TRUE(fs::is_directory(dir.file("override")));
}

TEST_F(FileUtilsTest, DefaultSearchPathPutsTheBuildFirstThenContentThenTheProgram) {
    files().setDefaultSearchPaths(generated, content);
    const std::string exe = FileUtils::getExecutableDirectory();
    // exe already ends in a slash. A name found in none of the folders before it is looked for
    // beside the program last.
    const std::vector<std::string> expected = {generated + "/", content + "/", exe + "assets/", exe + "content/", exe};
    EXPECT_EQ(files().getSearchPaths(), expected);
    EXPECT_EQ(files().getStringFromFile("pic/both.png"), "generated");
    EXPECT_TRUE(files().isFileExist("engine_tests")) << "found beside the program";
}

// An installed program finds its data through a path relative to its own
// folder and reads nothing else; without that folder it is a build-tree program.
TEST_F(FileUtilsTest, InstalledProgramReadsOnlyItsDataFolder) {
    const std::string data = dir.file("share/games/sugarlane");
    writeFile(data + "/levels/ld.json", "installed");
    const std::string exe = FileUtils::getExecutableDirectory();
    // The data lies in the temporary directory, so the way there from the program's folder leads
    // upwards; the assertion below makes sure of that.
    const std::string fromProgram = fs::relative(data, exe).string();
    ASSERT_EQ(fromProgram.rfind("..", 0), 0u) << "a path up from the program's folder: " << fromProgram;

    files().setDefaultSearchPaths(generated, content, fromProgram);
    // The result is compared in canonical form, because the stored path has its ".." steps and
    // links resolved.
    EXPECT_EQ(files().getSearchPaths(), std::vector<std::string>{fs::canonical(data).string() + "/"});
    EXPECT_EQ(files().getStringFromFile("levels/ld.json"), "installed");
    EXPECT_FALSE(files().isFileExist("pic/both.png")) << "the build tree is not read";

    files().setDefaultSearchPaths(generated, content, fromProgram + "-missing");
    EXPECT_EQ(files().getSearchPaths().front(), generated + "/");
    // The generated folder has no such file, so this text comes from content, second in the
    // fallback order.
    EXPECT_EQ(files().getStringFromFile("levels/ld.json"), "[1]");
}

TEST_F(FileUtilsTest, ExecutableDirectoryHoldsThisTest) {
    const std::string exeDir = FileUtils::getExecutableDirectory();
    ASSERT_FALSE(exeDir.empty());
    EXPECT_EQ(exeDir.back(), '/');
    EXPECT_TRUE(fs::exists(exeDir + "engine_tests"));
}

}  // namespace
}  // namespace engine
