#pragma once

#include <QWidget>

class AppContext;
class BuildProblemsModel;
class QLabel;
class QTableView;

// The problems list beside the log: a header with the count of each kind and
// one row per problem. Double-clicking a row opens its file in the user's
// editor (the setting EditorCommand, at the line) or, without one, with the
// desktop's default application.
class ProblemsView : public QWidget
{
    Q_OBJECT

public:
    ProblemsView(AppContext &ctx, BuildProblemsModel &model, QWidget *parent = nullptr);

    // Opens the file of a row; what went wrong is shown in a box.
    void OpenProblem(int Row);

    QLabel *Header;
    QTableView *List;

private:
    void RefreshHeader();

    AppContext &m_ctx;
    BuildProblemsModel &m_model;
};
