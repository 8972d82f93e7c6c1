// The updater over a fake update framework: when updates are offered, the delegate's answers and the
// waiting flag that notifies only on a change.
#include "FakeShellPlatform.h"

#include "ui/shell/Updater.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

TEST(Updater, OffersUpdatesOnlyWhenTheBuildNamesAFeed)
{
    struct Case {
        QVariant feed;
        bool available;
    };
    // Only a non-empty QString counts as a feed. The number and the byte array could both be
    // converted to text, so they show that the type is checked and not just the converted value.
    const Case cases[] = {
        {QVariant(), false},
        {QVariant(QString()), false},
        {QVariant(42), false},
        {QVariant(QByteArrayLiteral("https://example.com/feed.xml")), false},
        {QVariant(QStringLiteral("https://example.com/feed.xml")), true},
    };
    for (const Case& c : cases) {
        FakeUpdateFramework framework;
        framework.feedValue = c.feed;
        Updater updater(framework);
        EXPECT_EQ(updater.isAvailable(), c.available) << c.feed.toString().toStdString();
        EXPECT_EQ(framework.startedUpdater, c.available) << "the controller exists; its updater starts only then";
        // The updater registers itself as the delegate in every case, with or without a feed.
        EXPECT_EQ(framework.delegate, &updater);
        EXPECT_FALSE(updater.updateIsWaiting());
    }
}

TEST(Updater, DelegateAnswersAndTheWaitingFlagNotifiesOnlyOnChange)
{
    FakeUpdateFramework framework;
    framework.feedValue = QStringLiteral("https://example.com/feed.xml");
    Updater updater(framework);
    QSignalSpy changes(&updater, &Updater::updateIsWaitingChanged);
    // This is the updater itself, called through the interface the framework knows it by.
    UpdateUserDriverDelegate& delegate = *framework.delegate;

    EXPECT_TRUE(delegate.supportsGentleScheduledUpdateReminders());
    EXPECT_TRUE(delegate.standardUserDriverShouldHandleShowingScheduledUpdate(true));
    EXPECT_FALSE(delegate.standardUserDriverShouldHandleShowingScheduledUpdate(false));

    // Clearing a flag that is not set must stay silent.
    delegate.standardUserDriverWillFinishUpdateSession();
    EXPECT_EQ(changes.count(), 0) << "nothing waited, so nothing changed";

    // The argument tells whether the framework shows the update itself; only false leaves
    // something for the updater to point out.
    delegate.standardUserDriverWillHandleShowingUpdate(true);
    EXPECT_FALSE(updater.updateIsWaiting()) << "the framework shows it itself";
    EXPECT_EQ(changes.count(), 0);

    delegate.standardUserDriverWillHandleShowingUpdate(false);
    delegate.standardUserDriverWillHandleShowingUpdate(false);
    EXPECT_TRUE(updater.updateIsWaiting());
    EXPECT_EQ(changes.count(), 1) << "two reports in a row notify once";

    // The user's attention is one way to clear the flag, and the end of the session, tested below,
    // is the other.
    delegate.standardUserDriverDidReceiveUserAttention();
    EXPECT_FALSE(updater.updateIsWaiting());
    EXPECT_EQ(changes.count(), 2);

    // Setting the flag brings the count to 3 and the end of the session brings it to 4, so this
    // path notifies in both directions too.
    delegate.standardUserDriverWillHandleShowingUpdate(false);
    delegate.standardUserDriverWillFinishUpdateSession();
    EXPECT_FALSE(updater.updateIsWaiting());
    EXPECT_EQ(changes.count(), 4);
}

} // namespace
