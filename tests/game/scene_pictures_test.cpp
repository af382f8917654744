#include <map>
#include <set>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "scenes/common/Routes.h"

// Each screen's picture list (scenes/<folder>/<Screen>Pictures.cpp) against
// the pictures its set-up really makes with the committed assets, over several
// seeds for the pictures a set-up picks at random: a picture made and not
// listed, or listed and never made, fails with its name.
namespace {

constexpr int kSeeds = 24;

// The pictures in the cache once `id` is set up in a fresh engine (nothing
// made before it).
std::set<std::string> madeBySetUp(routes::SceneId id, std::uint64_t seed, int sceneNum) {
    headless::Runner runner{GameFixture::options(seed)};
    LoadingScene::sceneNum = sceneNum;
    LoadingScene::currentTime = 12.0f;
    runner.director().runWithScene(routes::createScene(id));
    std::set<std::string> made;
    runner.director().textureCache().forEach([&](engine::Texture& t) { made.insert(t.path()); });
    return made;
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

void expectListMatches(const routes::Route& row, const PictureList& list, int sceneNum) {
    const std::set<std::string> always(list.always().begin(), list.always().end());
    std::set<std::string> listed = always;
    std::map<std::string, int> timesMade;  // the groups' pictures, over every seed
    for (const auto& group : list.groups())
        for (const std::string& name : group) {
            listed.insert(name);
            timesMade[name] = 0;
        }
    for (std::uint64_t seed = 1; seed <= kSeeds; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::set<std::string> made = madeBySetUp(row.id, seed, sceneNum);
        std::vector<std::string> notListed, notMade;
        for (const std::string& name : made)
            if (!listed.count(name)) notListed.push_back(name);
        for (const std::string& name : always)
            if (!made.count(name)) notMade.push_back(name);
        EXPECT_TRUE(notListed.empty()) << "made and not listed: " << joined(notListed);
        EXPECT_TRUE(notMade.empty()) << "listed and not made: " << joined(notMade);
        for (const auto& group : list.groups()) {
            std::vector<std::string> picked;
            for (const std::string& name : group)
                if (made.count(name)) {
                    picked.push_back(name);
                    ++timesMade[name];
                }
            EXPECT_EQ(picked.size(), 1u)
                << "one of " << joined(group) << " expected, made: " << joined(picked);
        }
    }
    for (const auto& [name, times] : timesMade)
        EXPECT_GT(times, 0) << "listed as a random pick and never made in " << kSeeds
                            << " seeds: " << name;
}

TEST(ScenePictures, EachListNamesExactlyThePicturesItsScreenMakes) {
    for (const routes::Route& row : routes::table()) {
        SCOPED_TRACE(row.className);
        const PictureList list = row.pictures();
        EXPECT_FALSE(list.always().empty());
        if (row.id != routes::SceneId::Loading) {
            expectListMatches(row, list, 1);
            continue;
        }
        // The loading screen also makes the pictures every set-up of the
        // screen it opens makes (that screen's random picks are its own).
        for (const routes::Route& target : routes::table()) {
            if (target.loadingNum == 0) continue;
            SCOPED_TRACE(std::string("opening ") + target.className);
            const PictureList opened = target.pictures();
            PictureList both = list;
            for (const std::string& name : opened.always()) both.add(name);
            expectListMatches(row, both, target.loadingNum);
        }
    }
}

TEST(ScenePictures, NoListNamesAPictureTwice) {
    for (const routes::Route& row : routes::table()) {
        std::set<std::string> seen;
        for (const std::string& name : row.pictures().all())
            EXPECT_TRUE(seen.insert(name).second) << row.className << " lists twice: " << name;
    }
}

}  // namespace
