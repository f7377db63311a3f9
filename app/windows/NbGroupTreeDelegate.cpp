/*
 * Paints group-tree rows by letting the style draw an empty item, then placing the icon and the
 * elided name by hand. Each index's node is looked up in the NbGroupModel. Groups share one icon,
 * and member icons come from the supplied function, cached per file name. sizeHint reserves room
 * for the icon, the text and the margins at a fixed row height.
 */
#include "app/windows/NbGroupTreeDelegate.h"

#include "app/core/NbGroupModel.h"

#include <QApplication>
#include <QPainter>

NbGroupTreeDelegate::NbGroupTreeDelegate(const NbGroupModel &Model, QIcon GroupIcon,
                                         std::function<QPixmap(const QString &Filename)> MemberIcon, QObject *parent)
    : QStyledItemDelegate(parent), m_model(Model), m_groupIcon(std::move(GroupIcon)), m_memberIcon(std::move(MemberIcon))
{
}

QRect NbGroupTreeDelegate::IconRect(const QRect &cell)
{
    return QRect(cell.topLeft() + QPoint(2, 2), QSize(IconSize, IconSize));
}

QPoint NbGroupTreeDelegate::TextTopLeft(const QRect &cell)
{
    return cell.topLeft() + QPoint(IconSize + 4, IconSize / 2 - 6);
}

QPixmap NbGroupTreeDelegate::IconOf(const QModelIndex &index) const
{
    const TNbGroupNode *node = m_model.Node(NbGroupModel::IdOf(index));
    // An index with no node gets no icon; its text is still drawn from the model.
    if (!node)
        return QPixmap();
    if (node->Classify == Nc_Group)
        return m_groupIcon.pixmap(IconSize, IconSize);
    auto known = m_memberIcons.constFind(node->Filename);
    if (known == m_memberIcons.constEnd())
        known = m_memberIcons.insert(node->Filename, m_memberIcon(node->Filename));
    return *known;
}

void NbGroupTreeDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    // The style draws the row (background, selection, focus); the icon and
    // the text are placed here.
    opt.text.clear();
    opt.icon = QIcon();
    // With text, icon and decoration cleared, the style draws no second copy under the hand-placed
    // ones.
    opt.features &= ~QStyleOptionViewItem::HasDecoration;
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const QRect cell = option.rect;
    const QPixmap icon = IconOf(index);
    if (!icon.isNull())
        painter->drawPixmap(IconRect(cell), icon);
    const bool selected = option.state & QStyle::State_Selected;
    // The inactive colour group is used when the window is not active, so the text matches the
    // style's highlight for that state.
    const QPalette::ColorGroup group = (option.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    // The text runs from its origin to the cell's bottom-right. For a cell at (0,0) that origin is
    // (20,2), and the name is elided to the remaining width.
    const QRect textRect(TextTopLeft(cell), QPoint(cell.right(), cell.bottom()));
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      opt.fontMetrics.elidedText(text, Qt::ElideRight, textRect.width()));
    painter->restore();
}

QSize NbGroupTreeDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    return QSize(IconSize + 4 + opt.fontMetrics.horizontalAdvance(opt.text) + 4, RowHeight);
}
