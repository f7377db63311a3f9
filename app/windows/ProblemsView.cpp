/*
 * Builds the problems panel: a header label showing the model's summary and a table view bound
 * directly to the BuildProblemsModel. It opens a problem's file on double-click. The header is
 * refreshed whenever the model emits countsChanged, and once at construction so it is right before
 * any run. Opening a row goes from the row to the host file the model resolves. Without an editor
 * command it then goes to the desktop's default handler; otherwise the command is turned into an
 * argv and started through the session's launcher. Each failure ends in a warning box.
 */
#include "app/windows/ProblemsView.h"

#include "app/core/AppContext.h"
#include "app/core/AppSettings.h"
#include "app/core/BuildProblemsModel.h"
#include "app/core/BuildSession.h"
#include "app/core/EditorCommand.h"
#include "app/core/ProgramLauncher.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

ProblemsView::ProblemsView(AppContext &ctx, BuildProblemsModel &model, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_model(model)
{
    setObjectName(QStringLiteral("Panel_Problems"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->setSpacing(2);
    Header = new QLabel(this);
    Header->setObjectName(QStringLiteral("Label_Problems"));
    // A table lays out no rows of its own, so a run with a hundred thousand
    // problems costs it nothing per row.
    List = new QTableView(this);
    List->setObjectName(QStringLiteral("ProblemsList"));
    List->setModel(&m_model);
    List->setShowGrid(false);
    List->setWordWrap(false);
    List->verticalHeader()->hide();
    List->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have a fixed height of one font line plus 4 pixels, so a 16-pixel font gives 20-pixel
    // rows; in Fixed mode the view does not size rows from their content.
    List->verticalHeader()->setDefaultSectionSize(List->fontMetrics().height() + 4);
    List->setAlternatingRowColors(true);
    List->setSelectionBehavior(QAbstractItemView::SelectRows);
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List->horizontalHeader()->setStretchLastSection(true);
    List->horizontalHeader()->setHighlightSections(false);
    // Kind, File and Line start at fixed widths, and the last column takes whatever is left.
    List->setColumnWidth(BuildProblemsModel::KindColumn, 58);
    List->setColumnWidth(BuildProblemsModel::FileColumn, 110);
    List->setColumnWidth(BuildProblemsModel::LineColumn, 40);
    layout->addWidget(Header);
    layout->addWidget(List, 1);
    connect(&m_model, &BuildProblemsModel::countsChanged, this, &ProblemsView::RefreshHeader);
    // Only the row number is passed; OpenProblem reads everything else from the model, so a caller
    // outside the view can use it the same way.
    connect(List, &QTableView::doubleClicked, this, [this](const QModelIndex &index) { OpenProblem(index.row()); });
    RefreshHeader();
}

void ProblemsView::RefreshHeader()
{
    Header->setText(QStringLiteral(u"问题 —  ") + m_model.Summary());
}

void ProblemsView::OpenProblem(int Row)
{
    // Rejects an invalid index's row (-1) or a row that no longer exists because the model shrank
    // since the click.
    if (Row < 0 || Row >= m_model.rowCount())
        return;
    const BuildProblem problem = m_model.Problem(Row);
    // A problem that names no file has nothing to open and is ignored without a message.
    if (problem.File.isEmpty())
        return;
    // HostFile is the path found on disk; when it is empty, the message quotes the file name as
    // the problem recorded it.
    const QString file = m_model.HostFile(Row);
    if (file.isEmpty()) {
        m_ctx.SoundMessageDlg(QStringLiteral("The file %1 was found neither in the project's folder nor on its search "
                                             "path.")
                                  .arg(problem.File),
                              mtWarning, mbOKOnly);
        return;
    }
    const QString command = m_ctx.Settings().EditorCommand();
    QString error;
    // A blank or whitespace-only command counts as none, and the default application cannot be
    // told the line.
    if (command.trimmed().isEmpty()) {
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
            m_ctx.SoundMessageDlg(QStringLiteral("No application is set up to open %1.").arg(file), mtWarning, mbOKOnly);
        return;
    }
    ProgramLauncher::Command launch;
    // The editor is started in the folder of the file it opens.
    launch.WorkingDirectory = QFileInfo(file).absolutePath();
    // The launcher runs only if the arguments could be built; both steps write into error, so the
    // box shows whichever one failed.
    if (!EditorCommand::Arguments(command, file, problem.Line, launch.Argv, &error)
        || !m_ctx.Session().Launcher().Start(launch, &error))
        m_ctx.SoundMessageDlg(error, mtWarning, mbOKOnly);
}
