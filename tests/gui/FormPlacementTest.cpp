/*
 * Checks that TRegistryFormInfo applies a window placement read from the settings store and writes
 * it back when destroyed. StorePlacement and StoredInt write and read the raw DWORD values under
 * ConfigHome::SettingsKey. This lets each case seed the store, construct a TRegistryFormInfo, call
 * Restore and then inspect the widget. The fixture window has a 400 by 300 minimum and a 972 by
 * 526 starting size, which a first run keeps.
 */
#include "ConfigHome.h"
#include "gui/TRegistryFormInfo.h"
#include "settings/RegistryStore.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Negative coordinates are written as their two's-complement DWORD and must come back signed, e.g.
// -30000 as 4294937296.
void StorePlacement(std::uint32_t state, int left, int top, int clientWidth, int clientHeight)
{
    const auto put = [](const char* name, std::uint32_t v) {
        RegistryStore::Write(ConfigHome::SettingsKey, QString::fromLatin1(name), RegistryValue::Dword(v));
    };
    put("FormState", state);
    put("FormLeft", static_cast<std::uint32_t>(left));
    put("FormTop", static_cast<std::uint32_t>(top));
    put("FormClientWidth", static_cast<std::uint32_t>(clientWidth));
    put("FormClientHeight", static_cast<std::uint32_t>(clientHeight));
}

// Returns INT32_MIN for a missing value, which no placement here stores, so absence is never
// mistaken for 0.
std::int32_t StoredInt(const char* name)
{
    const auto v = RegistryStore::Read(ConfigHome::SettingsKey, QString::fromLatin1(name));
    return v ? static_cast<std::int32_t>(v->Number) : INT32_MIN;
}

class FormPlacement : public ::testing::Test
{
protected:
    FormPlacement()
    {
        // A minimum below the starting size, so undersized stored values have a floor to be raised
        // to.
        window.setMinimumSize(400, 300);
        window.resize(972, 526);
        window.move(0, 0);
    }

    ConfigHome home;
    QWidget window;
};

} // namespace

TEST_F(FormPlacement, AFirstRunShowsTheDesignPlacementAndExitStoresAllSevenValues)
{
    {
        // With nothing stored, the held client size is read from the window, and Restore keeps
        // that size and the normal state.
        TRegistryFormInfo placement(&window);
        EXPECT_EQ(placement.FormClientWidth.Value, 972);
        EXPECT_EQ(placement.FormClientHeight.Value, 526);
        placement.Restore();
        EXPECT_EQ(window.size(), QSize(972, 526));
        EXPECT_EQ(window.windowState(), Qt::WindowNoState);
        window.move(120, 80);
        window.resize(800, 600);
    }
    // Leaving the scope stores the state 0, the frame position and size, and the client size 800
    // by 600.
    EXPECT_EQ(StoredInt("FormState"), 0);
    EXPECT_EQ(StoredInt("FormLeft"), window.frameGeometry().left());
    EXPECT_EQ(StoredInt("FormTop"), window.frameGeometry().top());
    EXPECT_EQ(StoredInt("FormWidth"), window.frameGeometry().width());
    EXPECT_EQ(StoredInt("FormHeight"), window.frameGeometry().height());
    EXPECT_EQ(StoredInt("FormClientWidth"), 800);
    EXPECT_EQ(StoredInt("FormClientHeight"), 600);

    // A second window restored from those values gets the first one's client size and position.
    QWidget next;
    next.setMinimumSize(400, 300);
    TRegistryFormInfo again(&next);
    again.Restore();
    EXPECT_EQ(next.size(), QSize(800, 600));
    EXPECT_EQ(next.pos(), window.pos());
}

TEST_F(FormPlacement, StoredPlacementsAreAppliedWithinTheMinimumSize)
{
    struct Case
    {
        std::uint32_t state;
        int left, top, width, height;
        Qt::WindowStates expectedState;
        QSize expectedSize;
    };
    // Sizes below 400 by 300, or not positive, are raised to the minimum. Only the low byte of the
    // state counts: 1 is minimized, 2 maximized, and others such as 7 or 0xff normal. The position
    // is applied as stored.
    const Case cases[] = {
        { 0, 50, 60, 1000, 700, Qt::WindowNoState, { 1000, 700 } },
        { 0, -30000, 40000, 640, 480, Qt::WindowNoState, { 640, 480 } }, // off every screen: as stored
        { 0, 10, 10, 100, 100, Qt::WindowNoState, { 400, 300 } },
        { 0, 10, 10, -5, 0, Qt::WindowNoState, { 400, 300 } },
        { 1, 10, 20, 500, 400, Qt::WindowMinimized, { 500, 400 } },
        { 2, 10, 20, 500, 400, Qt::WindowMaximized, { 500, 400 } },
        { 0x102, 10, 20, 500, 400, Qt::WindowMaximized, { 500, 400 } }, // the low byte counts
        { 7, 10, 20, 500, 400, Qt::WindowNoState, { 500, 400 } },
        { 0xffffffffu, 10, 20, 500, 400, Qt::WindowNoState, { 500, 400 } },
    };
    for (const Case& c : cases) {
        // Labels any failure with the case's state value.
        SCOPED_TRACE(c.state);
        ConfigHome fresh;
        StorePlacement(c.state, c.left, c.top, c.width, c.height);
        QWidget target;
        target.setMinimumSize(400, 300);
        target.resize(972, 526);
        TRegistryFormInfo placement(&target);
        placement.Restore();
        EXPECT_EQ(target.windowState(), c.expectedState);
        EXPECT_EQ(target.pos(), QPoint(c.left, c.top));
        // For a minimized or maximized window, the stored size applies to its normal geometry.
        if (c.expectedState == Qt::WindowNoState)
            EXPECT_EQ(target.size(), c.expectedSize);
        else
            EXPECT_EQ(target.normalGeometry().size(), c.expectedSize);
    }
}

TEST_F(FormPlacement, AWindowGoneBeforeThePlacementStillLeavesTheHeldValues)
{
    StorePlacement(0, 33, 44, 700, 500);
    {
        auto early = std::make_unique<QWidget>();
        // The widget is destroyed before Restore; afterwards the seeded left and client width must
        // still be in the store.
        TRegistryFormInfo placement(early.get());
        early.reset();
        placement.Restore();
    }
    EXPECT_EQ(StoredInt("FormLeft"), 33);
    EXPECT_EQ(StoredInt("FormClientWidth"), 700);
}
