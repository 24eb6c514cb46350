// The table of settings fields that the control panel, the runner and the listing of
// defaults read: every field once, each with a member of its kind and a default within its
// limits.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "framework/SettingsTable.h"

namespace {

size_t MemberSize(const SettingField& field) {
    switch (field.kind) {
        case SettingKind::Switch:
        case SettingKind::Int:
            return sizeof(int32);
        case SettingKind::Float:
            return sizeof(float);
        case SettingKind::Point:
            return sizeof(b2Vec2);
    }
    return 0;
}

// The member's offset in Settings, which tells the members apart.
size_t MemberOffset(const SettingField& field) {
    static const Settings settings;
    const char* base = reinterpret_cast<const char*>(&settings);
    switch (field.kind) {
        case SettingKind::Switch:
        case SettingKind::Int:
            return reinterpret_cast<const char*>(&(settings.*field.intMember)) - base;
        case SettingKind::Float:
            return reinterpret_cast<const char*>(&(settings.*field.floatMember)) - base;
        case SettingKind::Point:
            return reinterpret_cast<const char*>(&(settings.*field.pointMember)) - base;
    }
    return 0;
}

TEST(SettingsTable, ListsEveryMemberOfSettingsOnce) {
    std::set<size_t> offsets;
    std::set<std::string> names;
    size_t coveredBytes = 0;
    for (const SettingField& field : SettingsTable()) {
        EXPECT_TRUE(offsets.insert(MemberOffset(field)).second) << field.name << " twice";
        EXPECT_TRUE(names.insert(field.name).second) << field.name << " twice";
        EXPECT_EQ(FindSettingField(field.name), &field);
        coveredBytes += MemberSize(field);
    }
    // A member added to Settings without a row here leaves bytes uncovered.
    EXPECT_EQ(coveredBytes, sizeof(Settings));
    EXPECT_EQ(FindSettingField("Hertz"), nullptr);  // labels are not names
}

TEST(SettingsTable, EveryFieldHasTheMemberOfItsKind) {
    for (const SettingField& field : SettingsTable()) {
        const bool isInt = field.kind == SettingKind::Switch || field.kind == SettingKind::Int;
        EXPECT_EQ(field.intMember != nullptr, isInt) << field.name;
        EXPECT_EQ(field.floatMember != nullptr, field.kind == SettingKind::Float) << field.name;
        EXPECT_EQ(field.pointMember != nullptr, field.kind == SettingKind::Point) << field.name;
        // A field the panel shows needs a label; one it does not show has none.
        EXPECT_EQ(field.label != nullptr, field.place != PanelPlace::None) << field.name;
        EXPECT_LE(field.min, field.max) << field.name;
        if (field.kind == SettingKind::Switch) {
            EXPECT_EQ(field.min, 0.0) << field.name;
            EXPECT_EQ(field.max, 1.0) << field.name;
        }
    }
}

TEST(SettingsTable, DefaultsLieWithinTheLimits) {
    const Settings defaults;
    for (const SettingField& field : SettingsTable()) {
        double values[2] = {0.0, 0.0};
        switch (field.kind) {
            case SettingKind::Switch:
            case SettingKind::Int:
                values[0] = values[1] = defaults.*field.intMember;
                break;
            case SettingKind::Float:
                values[0] = values[1] = defaults.*field.floatMember;
                break;
            case SettingKind::Point:
                values[0] = (defaults.*field.pointMember).x;
                values[1] = (defaults.*field.pointMember).y;
                break;
        }
        for (double value : values) {
            EXPECT_GE(value, field.min) << field.name;
            EXPECT_LE(value, field.max) << field.name;
        }
    }
}

}  // namespace
