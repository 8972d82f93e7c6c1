/*
 * Wires the bookmark table's logic to its model, view and header. Header clicks, selection and row
 * actions go into the table; its signals come back to move the sort indicator, follow column
 * changes, scroll and report the row count. The table queues its first refresh, so the connections
 * made in the constructor are in place before rows are published.
 */
#include "ui/tables/BookmarkTableView.h"

#include "ui/tables/ColumnHeaderSync.h"
#include "ui/tables/LinkMenuPopup.h"
#include "ui/tables/RowSelection.h"
#include "ui/tables/SectionedTableView.h"

#include <QHeaderView>
#include <QVBoxLayout>

BookmarkTableView::BookmarkTableView(const Library& library, BookmarkTable::Inputs inputs, Defaults defaults,
                                     BookmarkTable::Options options, QWidget* parent)
    : QWidget(parent), table_(library, std::move(inputs), std::move(options)),
      model_(new BookmarkModel(table_, library, this)), view_(new SectionedTableView(this))
{
    setObjectName(QStringLiteral("bookmarkTable"));
    view_->setObjectName(QStringLiteral("bookmarkTableView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    view_->setModel(model_);
    // The columns the header is built with, kept so that a later publish can be compared against
    // them.
    headerColumns_ = model_->columns();
    header_ = new ColumnHeader(view_->header(), model_->columnSpecs(), ColumnLayout::bookmarkSearchKey,
                               std::move(defaults), this);

    // The logical index is a position in the model's current columns, so it is checked against
    // their count before the lookup.
    connect(header_, &ColumnHeader::sortRequested, this, [this](int logical) {
        if (logical >= 0 && logical < model_->columns().size())
            table_.sortBy(model_->columns().at(logical));
    });
    // The table emits this before it starts the new sort, so the indicator changes at the click
    // and the rows follow when the refresh finishes.
    connect(&table_, &BookmarkTable::orderChanged, this, &BookmarkTableView::showSortIndicator);
    connect(&table_, &BookmarkTable::published, this, &BookmarkTableView::published);
    connect(&table_, &BookmarkTable::rowCountChanged, this, &BookmarkTableView::rowCountChanged);
    // The table owns the selection as row ids, not positions, so it keeps its meaning when a sort
    // moves the rows.
    new RowSelection(
        view_, SectionedModel::rowIDRole, [this]() -> const QSet<QString>& { return table_.selection(); },
        [this](QSet<QString> ids) { table_.setSelection(std::move(ids)); }, this);
    connect(view_, &SectionedTableView::primaryAction, this, [this](const QSet<QString>& ids) { table_.open(ids); });
    connect(view_, &SectionedTableView::copyRequested, this,
            [this](const QSet<QString>& ids) { LinkMenu::copy(table_.menuArguments(ids).items); });
    connect(view_, &SectionedTableView::menuRequested, this, &BookmarkTableView::showMenu);
    // The initial order is set without a signal, so the first indicator has to be shown by hand.
    showSortIndicator();
}

BookmarkTableView::~BookmarkTableView() = default;

void BookmarkTableView::setInputs(BookmarkTable::Inputs inputs)
{
    table_.setInputs(std::move(inputs));
}

void BookmarkTableView::published(bool newList)
{
    // The model has already taken the rows (it was connected first); a new list starts at the top.
    if (ColumnHeaderSync::followColumns(*header_, headerColumns_, model_->columns(), model_->columnSpecs()))
        showSortIndicator();
    // A re-sort of the same list arrives with newList false and leaves the scroll position alone.
    if (newList)
        view_->scrollToTop();
}

void BookmarkTableView::showSortIndicator()
{
    ColumnHeaderSync::showLeadingColumn(*header_, table_.order(), model_->columns());
}

void BookmarkTableView::showMenu(const QSet<QString>& ids, const QPoint& globalPosition)
{
    // Ids are resolved against the rows shown now; exactly one chosen row also passes its folder
    // to the edit target.
    const BookmarkTable::MenuArguments arguments = table_.menuArguments(ids);
    LinkMenuPopup::show({arguments.items, onlySite_, arguments.editTarget, std::nullopt}, this, globalPosition);
}
