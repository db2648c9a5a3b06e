// Every test process must run in a world of its own: these checks fail if the
// wrapper ever lets a test see the real home, temp or configuration folders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string env(const char *name)
{
    const char *v = std::getenv(name);
    return v ? v : "";
}

bool isDir(const std::string &path, mode_t *mode = nullptr)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    if (mode)
        *mode = st.st_mode & 07777;
    return true;
}

} // namespace

TEST(HermeticRun, EveryUserFolderLiesInsideTheTestRoot)
{
    const std::string root = env("ZEFA_TEST_ROOT");
    ASSERT_FALSE(root.empty());
    ASSERT_TRUE(isDir(root));
    for (const char *name : {"HOME", "TMPDIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                             "XDG_STATE_HOME", "XDG_RUNTIME_DIR", "ZEFA_REGISTRY_ROOT"}) {
        SCOPED_TRACE(name);
        const std::string value = env(name);
        EXPECT_EQ(value.rfind(root + "/", 0), 0u) << value;
        EXPECT_TRUE(isDir(value));
        EXPECT_EQ(::access(value.c_str(), W_OK), 0);
    }
}

TEST(HermeticRun, RuntimeAndTempFoldersArePrivate)
{
    for (const char *name : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
        SCOPED_TRACE(name);
        mode_t mode = 0;
        ASSERT_TRUE(isDir(env(name), &mode));
        EXPECT_EQ(mode, 0700u);
    }
}

TEST(HermeticRun, WidgetsDefaultToTheOffscreenPlatform)
{
    EXPECT_FALSE(env("QT_QPA_PLATFORM").empty());
}

TEST(HermeticRun, EveryEnvironmentEntryOfTheTestArrives)
{
    // Registered with two ENVIRONMENT entries; a runner that keeps only the
    // first one would silently drop settings such as the loopback service.
    EXPECT_EQ(env("ZEFA_TEST_PROBE_A"), "first");
    EXPECT_EQ(env("ZEFA_TEST_PROBE_B"), "second value");
}
