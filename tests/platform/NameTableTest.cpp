#include "platform/NameTable.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace {

using engine::NameTable;

// Objects share one stored copy per name, and a name reads back exactly as given, whatever its
// length (past the small-string room too) or content (empty, embedded zero bytes).
TEST(NameTableTest, OneCopyPerNameThatReadsBackAsGiven) {
    const std::string longName = "Obstacle_WallsLeftOpen with a long tail";
    const std::string& a = NameTable::Intern(longName);
    const std::string& b = NameTable::Intern(std::string(longName)); // another buffer, same text
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(a, longName);

    const std::string& other = NameTable::Intern("Obstacle_WallsLeftOpen with a long tai");
    EXPECT_NE(&a, &other);
    EXPECT_EQ(other, "Obstacle_WallsLeftOpen with a long tai");

    EXPECT_EQ(NameTable::Intern(""), "");
    const std::string withZero("a\0b", 3);
    EXPECT_EQ(NameTable::Intern(withZero), withZero);
    EXPECT_NE(&NameTable::Intern(withZero), &NameTable::Intern("a"));
}

TEST(NameTableTest, ObjectsKeepTheirNamesThroughRenamesAndTheirScene) {
    std::string name = "Build_MamontField_and_more";
    const std::string* first = nullptr;
    {
        engine::Scene scene("names", 0);
        engine::GameObject& x = scene.CreateObject(name);
        engine::GameObject& y = scene.CreateObject(name);
        name.assign("changed"); // the object's name does not follow the caller's buffer
        EXPECT_EQ(x.name(), "Build_MamontField_and_more");
        EXPECT_EQ(&x.name(), &y.name());
        first = &x.name();
        y.SetName("Renamed");
        EXPECT_EQ(y.name(), "Renamed");
        EXPECT_EQ(x.name(), "Build_MamontField_and_more");
    }
    // The stored copy outlives the scene that used it.
    EXPECT_EQ(&NameTable::Intern("Build_MamontField_and_more"), first);
    EXPECT_EQ(*first, "Build_MamontField_and_more");
}

} // namespace
