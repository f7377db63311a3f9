/*
 * Checks that each error class of the program, whether thrown directly, built by a static factory
 * or raised by a check, can be caught as ZemblarError, and that both Message() and the
 * std::exception what() text equal the expected message.
 */
#include "platform/EConvertError.h"
#include "platform/EListError.h"
#include "sound/EBassError.h"
#include "storage/EFCreateError.h"
#include "storage/EFOpenError.h"
#include "storage/EStreamError.h"
#include "storage/EZlibError.h"
#include "toolchain/EToolError.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// One error case: a label for the trace, a callable that must throw, and the message the catch
// must see.
struct Raise
{
    const char *name;
    std::function<void()> raise;
    QString message;
};

// One handler reaches every error of the program, with the text a window
// shows; what() of the standard base holds the same text.
TEST(ZemblarErrorTest, OneHandlerReachesEveryErrorWithItsMessage)
{
    // A message outside ASCII, so the what() check proves the text is carried as UTF-8.
    const QString chinese = QStringLiteral(u"无法产生RC文件的目录.");
    const Raise cases[] = {
        {"EConvertError", [] { throw EConvertError::invalidValue(QStringLiteral("abc"), "integer"); },
         QStringLiteral("'abc' is not a valid integer value")},
        {"EListError", [] { EListError::check(3, 2); }, QStringLiteral("List index out of bounds (3); count is 2")},
        {"EFCreateError", [] { throw EFCreateError(QStringLiteral("cannot write")); }, QStringLiteral("cannot write")},
        {"EFOpenError", [] { throw EFOpenError(QStringLiteral("cannot read")); }, QStringLiteral("cannot read")},
        {"EStreamError", [] { throw EStreamError::readError(); }, QStringLiteral("Stream read error")},
        {"EZlibError", [] { throw EZlibError(QStringLiteral("data error")); }, QStringLiteral("data error")},
        {"EBassGeneral", [] { throw EBassGeneral(QStringLiteral("no library")); }, QStringLiteral("no library")},
        {"EBassError", [] { throw EBassError(QStringLiteral("BASS error 8")); }, QStringLiteral("BASS error 8")},
        {"EToolError", [&chinese] { throw EToolError(chinese); }, chinese},
    };
    for (const Raise &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // If raise() returns normally, ADD_FAILURE records it and the loop goes on to the next
            // case.
            c.raise();
            ADD_FAILURE() << "nothing raised";
        } catch (const ZemblarError &e) {
            EXPECT_EQ(e.Message(), c.message);
            // A null cast fails ASSERT_NE, which returns from the whole test, so the cases after
            // it go unchecked.
            const auto *standard = dynamic_cast<const std::exception *>(&e);
            ASSERT_NE(standard, nullptr);
            EXPECT_EQ(QString::fromUtf8(standard->what()), c.message);
        }
    }
}

} // namespace
