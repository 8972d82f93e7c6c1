// The deepest property lists the bounds admit, read where a thread gets a 2 MB stack by default (what
// glibc gives when the stack limit is unlimited, or 2 MB): the parser recurses once a level, so these
// reads hold only because the parser runs on a stack of its own.
#include "PlistShapes.h"
#include "SafariFixture.h"
#include "TempHome.h"

#include "sources/PropertyListBounds.h"
#include "sources/SafariReader.h"

#include <QThread>

#include <gtest/gtest.h>

#include <pthread.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

using namespace PlistShapes;
using SafariFixture::Encoding;

constexpr size_t smallStack = size_t(2) << 20;

// While alive, new threads that set no stack size of their own get smallStack.
class DefaultThreadStack {
public:
    DefaultThreadStack()
    {
        pthread_getattr_default_np(&old_);
        pthread_attr_t small;
        pthread_attr_init(&small);
        pthread_attr_setstacksize(&small, smallStack);
        pthread_setattr_default_np(&small);
        pthread_attr_destroy(&small);
    }
    ~DefaultThreadStack()
    {
        pthread_setattr_default_np(&old_);
        pthread_attr_destroy(&old_);
    }
    DefaultThreadStack(const DefaultThreadStack&) = delete;
    DefaultThreadStack& operator=(const DefaultThreadStack&) = delete;

private:
    pthread_attr_t old_;
};

// Runs work as the library's pool does: on a thread whose stack size nobody set.
void onDefaultThread(const std::function<void()>& work)
{
    const DefaultThreadStack small;
    std::unique_ptr<QThread> thread(QThread::create(work));
    thread->start();
    thread->wait();
}

// A dictionary holding key → the text, or an empty array when there is none, and "Deep" → a chain of
// arrays depth levels deep.
QByteArray deepDictionary(Encoding encoding, const QByteArray& key, const std::optional<QByteArray>& value, int depth)
{
    if (encoding == Encoding::xml) {
        const QByteArray element = value ? "<string>" + *value + "</string>" : QByteArray("<array/>");
        return xml("<dict><key>" + key + "</key>" + element + "<key>Deep</key>" + xmlChain(depth) + "</dict>");
    }
    const QByteArray object = value ? text(*value) : array({});
    return binary(QList<QByteArray>{dictionary({{1, 2}, {3, 4}}), text(key), object, text("Deep")} + chain(4, depth));
}

TEST(DeepPropertyLists, TheDeepestAdmittedReadOnAThreadWithATwoMegabyteStack)
{
    for (const Encoding encoding : {Encoding::xml, Encoding::binary}) {
        SCOPED_TRACE(encoding == Encoding::xml ? "XML" : "binary");
        const auto bookmarks = [encoding](int depth) {
            return deepDictionary(encoding, "Children", std::nullopt, depth);
        };
        const auto attributes = [encoding](int depth) {
            return deepDictionary(encoding, "CustomFavoritesFolderServerID", "F-1", depth);
        };
        const int bookmarksDepth = largestAdmitted(bookmarks, PropertyListBounds::maxDepth);
        const int attributesDepth = largestAdmitted(attributes, PropertyListBounds::maxDepth);
        // XML reaches the depth bound (the top dictionary is a level); binary stops at the bound on its
        // depths in total first, still past the 21,000 levels that a 2 MB stack takes.
        if (encoding == Encoding::xml)
            EXPECT_EQ(bookmarksDepth, PropertyListBounds::maxDepth - 1);
        else
            EXPECT_GT(bookmarksDepth, 14000);

        const TempHome home;
        SafariFixture::writeBookmarkBytes(bookmarks(bookmarksDepth));
        SafariFixture::writeProfiles({{QStringLiteral("Work"), QStringLiteral("P-1"), attributes(attributesDepth)}});
        QList<Source> profiles;
        bool read = false;
        onDefaultThread([&] {
            profiles = SafariReader::profiles();
            read = SafariReader::bookmarks(Source::safari()).isEmpty();
        });
        EXPECT_TRUE(read);
        ASSERT_EQ(profiles.size(), 2);
        EXPECT_EQ(profiles.at(1),
                  SafariFixture::profile(QStringLiteral("P-1"), QStringLiteral("Work"),
                                         Source::SafariBookmarks::folder(QStringLiteral("F-1"))));
    }
}

} // namespace
