/*
 * Tests two window helpers. TMenuController is run on a menu bar holding a plain action, a
 * separator and an action marked as drawing itself; the test checks the kvMenu marks, which
 * actions it lists, that repeats are ignored and that deleted actions drop out. GetFileIcon must
 * give a 32 and a 16 pixel icon for an empty file, and nothing for an empty path.
 */
#include "app/windows/GetFileIcon.h"
#include "app/windows/TMenuController.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WidgetTestApp.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

testing::Environment *const kApplication = testing::AddGlobalTestEnvironment(new WidgetApplicationEnvironment);

TEST(TMenuControllerTest, TakesTheOwnersMenusAndForgetsDestroyedItems)
{
    QWidget owner;
    auto *bar = new QMenuBar(&owner);
    QMenu *file = bar->addMenu(QStringLiteral("File"));
    QAction *open = file->addAction(QStringLiteral("Open"));
    file->addSeparator();
    QAction *own = file->addAction(QStringLiteral("Drawn by itself"));
    // The kvOwnDrawing property marks an action the controller must leave out of Items().
    own->setProperty("kvOwnDrawing", true);

    TMenuController controller(&owner);
    controller.SetMenuItems(true);
    EXPECT_TRUE(bar->property("kvMenu").toBool());
    EXPECT_TRUE(file->property("kvMenu").toBool());
    controller.SetMenuItems(false);
    // Only Open is listed: the separator and the self-drawn action are both skipped.
    EXPECT_EQ(controller.Items(), QList<QAction *>{open});

    auto *later = new QAction(QStringLiteral("Reopened"), file);
    file->addAction(later);
    controller.SetMenuItem(later);
    // A second registration of the same action must not list it twice.
    controller.SetMenuItem(later); // once only
    EXPECT_EQ(controller.Items(), (QList<QAction *>{open, later}));
    // Deleting the action removes it from Items() without any further call on the controller.
    delete later;
    EXPECT_EQ(controller.Items(), QList<QAction *>{open});
}

TEST(GetFileIconTest, LargeAndSmallIconsOfAFile)
{
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("App.dpr"));
    QFile file(project);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QPixmap large = GetFileIcon(project, SHGFI_LARGEICON);
    const QPixmap small = GetFileIcon(project, SHGFI_SMALLICON);
    ASSERT_FALSE(large.isNull());
    ASSERT_FALSE(small.isNull());
    // Sizes are divided by the device pixel ratio, so the check holds on high-DPI screens as well.
    EXPECT_EQ(large.size() / large.devicePixelRatio(), QSize(32, 32));
    EXPECT_EQ(small.size() / small.devicePixelRatio(), QSize(16, 16));
    // An empty path yields a null pixmap.
    EXPECT_TRUE(GetFileIcon(QString(), SHGFI_LARGEICON).isNull());
}

} // namespace
