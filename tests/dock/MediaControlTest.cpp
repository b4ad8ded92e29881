#include <algorithm>
#include <optional>

#include "NowPlayingWorld.h"
#include "specials/MediaControl.h"

using durazizi::MediaApp;
namespace MediaControl = durazizi::MediaControl;

namespace docktest {
namespace {

class MediaControlTest : public NowPlayingWorld {
protected:
    std::optional<MediaControl::State> state(MediaApp app) {
        std::optional<MediaControl::State> result;
        MediaControl::fetchState(app, [&](auto s) { result = s; });
        desktop().time().advance(0.01);
        return result;
    }
    kit::ImageRef artwork(MediaApp app) {
        kit::ImageRef result;
        bool done = false;
        MediaControl::fetchArtwork(app, [&](kit::ImageRef image) {
            result = std::move(image);
            done = true;
        });
        desktop().time().advance(0.01);
        EXPECT_TRUE(done);
        return result;
    }
};

std::string stateScriptFor(const std::string& n) {
    return "tell application \"" + n +
           "\"\n    set s to (player state as string)\n    try\n        set t to name of current track\n"
           "        set a to artist of current track\n        set al to album of current track\n    on error\n"
           "        set t to \"\"\n        set a to \"\"\n        set al to \"\"\n    end try\n"
           "    return s & \"\u2028\" & t & \"\u2028\" & a & \"\u2028\" & al\nend tell";
}

std::string volumeScriptFor(const std::string& n, const std::string& delta) {
    return "tell application \"" + n + "\"\n    set v to sound volume\n    set v to v + (" + delta +
           ")\n    if v > 100 then set v to 100\n    if v < 0 then set v to 0\n    set sound volume to v\nend tell";
}

// The wire format, word for word, as the players receive it; each is
// understood (no syntax error reaches the log).
TEST_F(MediaControlTest, SendsTheExactScriptsToBothPlayers) {
    for (auto [app, n] : {std::pair{MediaApp::music, std::string("Music")}, std::pair{MediaApp::spotify, std::string("Spotify")}}) {
        SCOPED_TRACE(n);
        state(app);
        MediaControl::fire(app, MediaControl::kPlayPause);
        MediaControl::fire(app, MediaControl::kNextTrack);
        MediaControl::fire(app, MediaControl::kPreviousTrack);
        MediaControl::changeVolume(app, -5);
        MediaControl::changeVolume(app, 5);
        artwork(app);
        desktop().time().advance(0.01);
        const std::string artworkScript = app == MediaApp::music
                                              ? "tell application \"Music\" to get data of artwork 1 of current track"
                                              : "tell application \"Spotify\" to get artwork url of current track";
        // Scripts run side by side on the global queue: their order is not kept.
        auto sent = sources();
        std::vector<std::string> expected{stateScriptFor(n), "tell application \"" + n + "\" to playpause",
                                                       "tell application \"" + n + "\" to next track",
                                                       "tell application \"" + n + "\" to previous track",
                                                       volumeScriptFor(n, "-5"), volumeScriptFor(n, "5"),
                                                       artworkScript};
        std::sort(sent.begin(), sent.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(sent, expected);
    }
    EXPECT_EQ(count(logMessages(), "error"), 0);
}

TEST(MediaControlParsing, StateAnswers) {
    const std::string s = "\u2028";
    struct Case {
        std::string answer;
        std::optional<MediaControl::State> state;
    };
    const Case cases[] = {
        {"playing" + s + "Night Drive" + s + "Lumen" + s + "Coastlines", MediaControl::State{true, "Night Drive", "Lumen", "Coastlines"}},
        {"paused" + s + s + s, MediaControl::State{false, "", "", ""}},
        {"Playing" + s + "T" + s + "A" + s + "L", MediaControl::State{false, "T", "A", "L"}},
        {"playing" + s + "T" + s + "A" + s + "L" + s + "extra", MediaControl::State{true, "T", "A", "L"}},
        {"playing" + s + "T" + s + "A", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(MediaControl::parseState(c.answer), c.state) << c.answer;
    EXPECT_EQ(durazizi::mediaAppFromRawValue("Music"), MediaApp::music);
    EXPECT_EQ(durazizi::mediaAppFromRawValue("spotify"), std::nullopt);
}

// What the players do with the scripts: the volume stays within 0...100, a
// player that is not running is started, refusals are logged in the system's words.
TEST_F(MediaControlTest, PlayersActOnTheScriptsAndRefusalsAreLogged) {
    players().withPlayer("Music", [](sim::SimPlayer& p) { p.setVolume(98); });
    players().withPlayer("Spotify", [](sim::SimPlayer& p) { p.setVolume(3); });
    MediaControl::changeVolume(MediaApp::music, 5);
    MediaControl::changeVolume(MediaApp::spotify, -5);
    desktop().time().advance(0.01);
    EXPECT_EQ(players().playerInfo("Music")->volume, 100);
    EXPECT_EQ(players().playerInfo("Spotify")->volume, 0);

    desktop().processes().quit(music);
    setPlayer("Music", "playing", {"Morning Light", "Ada Reyes", "First Hours", true});
    EXPECT_EQ(state(MediaApp::music), (MediaControl::State{true, "Morning Light", "Ada Reyes", "First Hours"}));
    const auto relaunched = desktop().processes().pidForName("Music");
    ASSERT_TRUE(relaunched);
    EXPECT_TRUE(desktop().processes().info(*relaunched)->running);

    players().setAutomationConsent("Spotify", false);
    EXPECT_EQ(state(MediaApp::spotify), std::nullopt);
    players().failNextScript();
    EXPECT_EQ(state(MediaApp::music), std::nullopt);
    EXPECT_TRUE(state(MediaApp::music));   // only the next one fails
    const auto log = logMessages();
    EXPECT_EQ(count(log, "AppleScript(Spotify) error: Not authorized to send Apple events to Spotify."), 1);
    EXPECT_EQ(count(log, "AppleScript(Music) error: simulated failure"), 1);
}

// Music hands over picture data; Spotify an address, fetched only over https.
TEST_F(MediaControlTest, ArtworkFromDataOrFromAnHttpsAddressOnly) {
    setPlayer("Music", "playing", {"Morning Light", "Ada Reyes", "First Hours", true});
    setPlayer("Spotify", "playing", {"Night Drive", "Lumen", "Coastlines", true});
    const auto cover = artwork(MediaApp::music);
    ASSERT_TRUE(cover);
    EXPECT_GT(cover->pixelWidth(), 0);
    ASSERT_TRUE(artwork(MediaApp::spotify));
    ASSERT_EQ(desktop().downloads().requested().size(), 1u);
    EXPECT_TRUE(desktop().downloads().requested()[0].starts_with("https://"));

    struct Case {
        std::string url;
        bool downloaded;
    };
    const Case cases[] = {{"http://covers.example/a.jpg", false},
                          {"file:///etc/passwd", false},
                          {"not a url", false},
                          {"https://user:secret@covers.example/a.jpg", false},
                          {"https://@covers.example/a.jpg", false},
                          {"https:///etc/passwd", false},
                          {"https:covers.example/a.jpg", false},
                          {"https://covers..example/a.jpg", false},
                          {"https://covers.example:/a.jpg", false},
                          {"https://covers.example:443x/a.jpg", false},
                          {"https://[covers]/a.jpg", false},
                          {"HTTPS://covers.example/a.jpg", true},   // offline here: no image either way
                          {"https://Covers.Example.:8443/a.jpg?size=640#x", true},
                          {"https://192.0.2.7/a.jpg", true},
                          {"https://[2001:db8::7]:443/a.jpg", true},
                          {"https://covers.example", true}};
    for (const Case& c : cases) {
        players().withPlayer("Spotify", [&](sim::SimPlayer& p) { p.setArtworkURL(c.url); });
        const auto before = desktop().downloads().requested().size();
        EXPECT_FALSE(artwork(MediaApp::spotify)) << c.url;
        EXPECT_EQ(desktop().downloads().requested().size() - before, c.downloaded ? 1u : 0u) << c.url;
    }

    players().withPlayer("Music", [](sim::SimPlayer& p) { p.setArtwork(false); });
    EXPECT_FALSE(artwork(MediaApp::music));
}

}  // namespace
}  // namespace docktest
