/*
 * Checks how TkvRecDrag takes local files dropped on the widget it is attached to. A helper sends
 * a drag-enter event and then a drop event straight to a target, and reports whether each was
 * accepted and which action the drop ended with. Each fixture test attaches the drag with
 * SetControl, drops URL mime data, and compares the paths collected by the OnReceiveFile callback
 * with those sent. OwnDropWidget counts the drops that reach its own handler, so a test can tell a
 * drop the drag consumed from one it left to the control.
 */
#include "ComponentTestSupport.h"

#include "components/TkvRecDrag.h"

#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUrl>

#include <gtest/gtest.h>

using namespace componenttest;

namespace {

::testing::Environment *const appEnvironment = ::testing::AddGlobalTestEnvironment(new WidgetApplicationEnvironment);

// A widget with drop handling of its own, to see what reaches it.
class OwnDropWidget : public QWidget
{
public:
    // Sets the widget's own accept-drops flag, which tests read back after the drag is attached or
    // detached.
    explicit OwnDropWidget(bool acceptsDrops) { setAcceptDrops(acceptsDrops); }
    // Counts drop events that reach this widget's own handler; zero means the drag consumed the
    // drop first.
    int drops = 0;

protected:
    // Accepting the enter here lets a drop that the drag does not take still reach dropEvent
    // below.
    void dragEnterEvent(QDragEnterEvent *event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent *event) override
    {
        ++drops;
        event->acceptProposedAction();
    }
};

// What the target made of one drop, read after both events were sent.
struct DropResult
{
    bool enterAccepted;
    bool dropAccepted;
    Qt::DropAction action;
};

// Events are sent directly, so no real drag session is needed, and (5, 5) is simply a point inside
// the widget.
DropResult drop(QWidget *target, const QMimeData &data, Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction)
{
    const QPoint at(5, 5);
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    // Starts ignored, so isAccepted afterwards reports only what some handler chose.
    enter.ignore();
    QCoreApplication::sendEvent(target, &enter);
    // The drop is sent even if the enter was refused, so a test sees how the target treats it
    // either way.
    QDropEvent dropped(QPointF(at), actions, &data, Qt::LeftButton, Qt::NoModifier);
    dropped.ignore();
    QCoreApplication::sendEvent(target, &dropped);
    return {enter.isAccepted(), dropped.isAccepted(), dropped.dropAction()};
}

// Each path becomes a local-file URL, in the order given. The data is returned by pointer because
// QMimeData is a QObject and cannot be copied.
std::unique_ptr<QMimeData> filesData(const QStringList &paths)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    data->setUrls(urls);
    return data;
}

// Each test gets a fresh scratch folder, a drag with no control yet, and a list that the receive
// callback fills in arrival order.
class TkvRecDragTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        drag.SetOnReceiveFile([this](const QString &name) { received << name; });
    }

    QTemporaryDir dir;
    TkvRecDrag drag;
    QStringList received;
};

// Three files in one drop must each be reported once, in URL order, and whole. The panel refuses
// drops itself, yet the drop is still accepted, and its own handler sees none of it.
TEST_F(TkvRecDragTest, ThreeFilesArriveOnceEachInOrderWithTheirWholePaths)
{
    // One path far beyond 254 characters: a cut path would name another file.
    const QString deep = dir.path() + QLatin1Char('/') + QString(120, QLatin1Char('d')) + QLatin1Char('/') +
                         QString(120, QLatin1Char('e'));
    // Only the deep folder is made on disk. The dropped files themselves are never created.
    ASSERT_TRUE(QDir().mkpath(deep));
    const QStringList files{dir.filePath(QStringLiteral("b.dpr")), deep + QStringLiteral("/Project1.dpk"),
                            dir.filePath(QStringLiteral("a.nbgroup"))};
    OwnDropWidget panel(false);
    drag.SetControl(&panel);
    drag.SetControl(&panel); // the same control again changes nothing

    const DropResult result = drop(&panel, *filesData(files));

    EXPECT_EQ(files, received);
    // Guards the setup: the middle path is the temp folder plus 120 + 120 characters, so it really
    // exceeds 254.
    EXPECT_GT(files[1].size(), 254);
    EXPECT_TRUE(result.enterAccepted);
    EXPECT_TRUE(result.dropAccepted);
    // Zero shows the drag consumed the drop before the panel's own handler saw it.
    EXPECT_EQ(0, panel.drops);
}

// A drag with no receive callback still takes a file drop and keeps it from the control, even a
// control that accepts drops on its own.
TEST_F(TkvRecDragTest, WithoutAHandlerAFileDropIsTakenAndTheControlSeesNothing)
{
    TkvRecDrag silent;
    OwnDropWidget panel(true);
    silent.SetControl(&panel);

    const DropResult result = drop(&panel, *filesData({dir.filePath(QStringLiteral("a.dpr"))}));

    EXPECT_TRUE(result.dropAccepted);
    EXPECT_EQ(0, panel.drops);
}

// The file manager may offer a move; taking it would let the source delete the
// dropped file, so a copy is taken, and a move-only drop is refused.
TEST_F(TkvRecDragTest, TakesACopyAndNeverAMove)
{
    OwnDropWidget panel(false);
    drag.SetControl(&panel);
    const auto data = filesData({dir.filePath(QStringLiteral("a.dpr"))});

    // With copy offered, copy is chosen; with only link and move offered, link is chosen. Both
    // drops deliver the file.
    EXPECT_EQ(Qt::CopyAction, drop(&panel, *data, Qt::CopyAction | Qt::MoveAction).action);
    EXPECT_EQ(Qt::LinkAction, drop(&panel, *data, Qt::LinkAction | Qt::MoveAction).action);
    EXPECT_EQ(2, received.size());

    received.clear();
    // With move the only action offered, the drop is refused and no file is reported.
    const DropResult moveOnly = drop(&panel, *data, Qt::MoveAction);
    EXPECT_FALSE(moveOnly.dropAccepted);
    EXPECT_TRUE(received.isEmpty());
}

// One kind of non-file drop: the instance name and a function that fills the mime data.
struct ForeignDrop
{
    const char *name;
    std::function<void(QMimeData &)> fill;
};

class TkvRecDragForeignDrop : public TkvRecDragTest, public ::testing::WithParamInterface<ForeignDrop>
{
};

// Text that looks like a path, a web URL, and empty data are each left alone. Nothing is received,
// and the editor's own handler gets the drop once.
TEST_P(TkvRecDragForeignDrop, IsLeftToTheControl)
{
    OwnDropWidget editor(true);
    drag.SetControl(&editor);
    QMimeData data;
    GetParam().fill(data);

    const DropResult result = drop(&editor, data);

    EXPECT_TRUE(received.isEmpty());
    EXPECT_EQ(1, editor.drops);
    EXPECT_TRUE(result.dropAccepted); // by the control itself
}

// Names each instance after its case, so a failure reads as IsLeftToTheControl/Text and so on.
INSTANTIATE_TEST_SUITE_P(
    Cases, TkvRecDragForeignDrop,
    ::testing::Values(ForeignDrop{"Text", [](QMimeData &d) { d.setText(QStringLiteral("C:\\Work\\App.dpr")); }},
                      ForeignDrop{"WebAddress", [](QMimeData &d) { d.setUrls({QUrl(QStringLiteral("https://example.org/a.dpr"))}); }},
                      ForeignDrop{"Nothing", [](QMimeData &) {}}),
    [](const ::testing::TestParamInfo<ForeignDrop> &info) { return std::string(info.param.name); });

// In a drop that mixes a web URL with a local file, only the local file is reported.
TEST_F(TkvRecDragTest, AFileAmongWebAddressesStillArrives)
{
    OwnDropWidget panel(false);
    drag.SetControl(&panel);
    QMimeData data;
    const QString file = dir.filePath(QStringLiteral("a.dpr"));
    data.setUrls({QUrl(QStringLiteral("https://example.org/x")), QUrl::fromLocalFile(file)});

    drop(&panel, data);

    EXPECT_EQ(QStringList{file}, received);
}

// After three SetControl calls only the last control is handled. The first gets its own drop
// handling back, and the second's accept flag is false again, as it was before it was attached.
TEST_F(TkvRecDragTest, ChangingTheControlHandsTheFirstOneItsOwnDropsBack)
{
    OwnDropWidget first(true);
    OwnDropWidget plain(false);
    OwnDropWidget second(false);
    drag.SetControl(&first);
    drag.SetControl(&plain);
    drag.SetControl(&second);
    const auto data = filesData({dir.filePath(QStringLiteral("a.dpr"))});

    // The first control's own handler takes this drop, and the drag reports nothing.
    drop(&first, *data);
    EXPECT_EQ(1, first.drops);
    EXPECT_TRUE(first.acceptDrops());
    EXPECT_FALSE(plain.acceptDrops());
    EXPECT_TRUE(received.isEmpty());

    drop(&second, *data);
    EXPECT_EQ(1, received.size());
    EXPECT_EQ(0, second.drops);
}

// On an item view the drag events go to the viewport, so the drop is sent there. The tree still
// keeps its own internal moves.
TEST_F(TkvRecDragTest, OnATreeTheDropsLandOnItsViewport)
{
    QTreeWidget tree;
    tree.setDragDropMode(QAbstractItemView::InternalMove); // the tree's own moves stay its own
    drag.SetControl(&tree);
    const QString file = dir.filePath(QStringLiteral("Group1.nbgroup"));

    const DropResult result = drop(tree.viewport(), *filesData({file}));

    EXPECT_EQ(QStringList{file}, received);
    EXPECT_TRUE(result.dropAccepted);
    EXPECT_TRUE(tree.viewport()->acceptDrops());
}

// Destroying the drag clears the accept flag it set on the control. Destroying the control makes
// Control() null, and the drag then works on a new control.
TEST_F(TkvRecDragTest, ADestroyedControlOrReceiverLeavesNothingBehind)
{
    auto panel = std::make_unique<OwnDropWidget>(false);
    {
        TkvRecDrag shortLived;
        shortLived.SetControl(panel.get());
        EXPECT_TRUE(panel->acceptDrops());
    }
    EXPECT_FALSE(panel->acceptDrops());

    drag.SetControl(panel.get());
    panel.reset();
    EXPECT_EQ(nullptr, drag.Control());
    OwnDropWidget next(false);
    drag.SetControl(&next);
    drop(&next, *filesData({dir.filePath(QStringLiteral("a.dpr"))}));
    EXPECT_EQ(1, received.size());
}

} // namespace
