// Where the game keeps its files: on a POSIX system each folder under its
// XDG variable, or under the home folder when the variable is unset or
// relative, and why there is none without either; on Windows under the
// application data folders.
#include "files/places.h"

#include <gtest/gtest.h>

#include <string>

#include "support/scratch.h"

namespace {

#ifdef _WIN32
// Sets the environment variables, asks gameFolder for each kind of folder, and compares the path,
// or the reason given when there is none. Each setting that must not outlast its check sits in a
// block of its own, so its object is destroyed before the next is made.
TEST(Places, EachFolderIsUnderItsApplicationDataFolder) {
    struct Case {
        GameFolder which;
        const char* variable;
        const char* below;
    };
    // Results and State share LOCALAPPDATA, so State is kept apart by a subfolder. Settings equals
    // Results here only because both variables are given C:\L.
    const Case cases[] = {{GameFolder::Results, "LOCALAPPDATA", "C:\\L\\squeezeborough"},
                          {GameFolder::State, "LOCALAPPDATA", "C:\\L\\squeezeborough\\state"},
                          {GameFolder::Settings, "APPDATA", "C:\\L\\squeezeborough"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable);
        {
            ScopedVariable named(c.variable, "C:\\L");
            EXPECT_EQ(gameFolder(c.which).folder, c.below);
        }
        // An empty value counts as not set, and the reason names the variable.
        ScopedVariable unset(c.variable, "");
        FolderPlace none = gameFolder(c.which);
        EXPECT_EQ(none.folder, "");
        EXPECT_EQ(none.why, std::string("no folder for it: ") + c.variable + " is not set");
    }
}
#else
TEST(Places, EachFolderFollowsItsXdgVariableOrTheHomeFolder) {
    struct Case {
        GameFolder which;
        const char* variable;
        const char* underHome;
    };
    const Case cases[] = {{GameFolder::Results, "XDG_DATA_HOME", "/h/.local/share/squeezeborough"},
                          {GameFolder::State, "XDG_STATE_HOME", "/h/.local/state/squeezeborough"},
                          {GameFolder::Settings, "XDG_CONFIG_HOME", "/h/.config/squeezeborough"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable);
        // Stays at /h through the checks below until noHome, so a named XDG folder is shown to win
        // over a usable home.
        ScopedVariable home("HOME", "/h");
        {
            ScopedVariable named(c.variable, "/x/y");
            EXPECT_EQ(gameFolder(c.which).folder, "/x/y/squeezeborough");
        }
        // Both values are passed over without a reason being given: relative/path in XDG_DATA_HOME
        // still yields /h/.local/share/squeezeborough.
        for (const char* ignored : {"", "relative/path"}) {
            ScopedVariable named(c.variable, ignored);
            FolderPlace place = gameFolder(c.which);
            EXPECT_EQ(place.folder, c.underHome) << ignored;
            EXPECT_EQ(place.why, "");
        }
        ScopedVariable named(c.variable, "");
        // Replaces the /h set above, so neither source is left; made later than home, it is also
        // destroyed before it.
        ScopedVariable noHome("HOME", "");
        FolderPlace none = gameFolder(c.which);
        EXPECT_EQ(none.folder, "");
        EXPECT_EQ(none.why,
                  std::string("no home folder: neither HOME nor ") + c.variable + " is set");
    }
}
#endif

}  // namespace
