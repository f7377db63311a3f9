#pragma once

#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QStyledItemDelegate>

#include <functional>

class NbGroupModel;

// Draws the nodes of the group tree: the icon 2 pixels right of and below the
// cell's top-left corner (the group icon for a group, the desktop's small icon
// of the member's file for a member), then the name at the icon's width plus 4
// from the cell's left, at half the icon's height less 6 from its top.
class NbGroupTreeDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int IconSize = 16;
    static constexpr int RowHeight = 18;

    // MemberIcon: the small icon of a member's file (a Windows path).
    NbGroupTreeDelegate(const NbGroupModel &Model, QIcon GroupIcon,
                        std::function<QPixmap(const QString &Filename)> MemberIcon, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Where the icon and the text of a cell go.
    static QRect IconRect(const QRect &cell);
    static QPoint TextTopLeft(const QRect &cell);

private:
    QPixmap IconOf(const QModelIndex &index) const;

    const NbGroupModel &m_model;
    QIcon m_groupIcon;
    std::function<QPixmap(const QString &)> m_memberIcon;
    // Asking the desktop for an icon is slow; a tree repaints often.
    mutable QHash<QString, QPixmap> m_memberIcons;
};
