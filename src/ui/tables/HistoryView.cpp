/*
 * Connects a HistoryTable with its model, view, column header and selection, and leaves the rows
 * and their logic to the table. A header click becomes a sort request to the table, whose signals
 * come back to update the indicator, the columns and the scroll position. Open, copy and menu
 * requests arrive as sets of row ids, which the table resolves against the rows it shows.
 */
#include "ui/tables/HistoryView.h"

#include "ui/tables/ColumnHeaderSync.h"
#include "ui/tables/LinkMenuPopup.h"
#include "ui/tables/RowSelection.h"
#include "ui/tables/SectionedTableView.h"

#include <QHeaderView>
#include <QVBoxLayout>

HistoryView::HistoryView(Library& library, HistoryTable::Mode mode, HistoryTable::Inputs inputs, Defaults defaults,
                         HistoryTable::Options options, QWidget* parent)
    : QWidget(parent), table_(library, mode, std::move(inputs), std::move(options)),
      model_(new HistoryModel(table_, library, this)), view_(new SectionedTableView(this))
{
    setObjectName(QStringLiteral("historyTable"));
    view_->setObjectName(QStringLiteral("historyTableView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    view_->setModel(model_);
    // Records the columns the header is built with, so that followColumns() resets the header only
    // when they really differ.
    headerColumns_ = model_->columns();
    header_ = new ColumnHeader(view_->header(), model_->columnSpecs(), table_.layoutKey(), std::move(defaults), this);

    connect(header_, &ColumnHeader::sortRequested, this, [this](int logical) {
        // The header reports a plain index, which must be checked against the model's current
        // columns before at().
        if (logical >= 0 && logical < model_->columns().size())
            table_.sortBy(model_->columns().at(logical));
    });
    connect(&table_, &HistoryTable::orderChanged, this, &HistoryView::showSortIndicator);
    // Must stay after the model's construction: Qt calls slots in the order they were connected,
    // and this one reads the model's columns.
    connect(&table_, &HistoryTable::published, this, &HistoryView::published);
    connect(&table_, &HistoryTable::rowCountChanged, this, &HistoryView::rowCountChanged);
    connect(&table_, &HistoryTable::isCappedChanged, this, &HistoryView::isCappedChanged);
    // The explicit return type matters: without it the lambda would return a copy of the set
    // instead of a reference to the table's own.
    new RowSelection(
        view_, SectionedModel::rowIDRole, [this]() -> const QSet<QString>& { return table_.selection(); },
        [this](QSet<QString> ids) { table_.setSelection(std::move(ids)); }, this);
    connect(view_, &SectionedTableView::primaryAction, this, [this](const QSet<QString>& ids) { table_.open(ids); });
    connect(view_, &SectionedTableView::copyRequested, this,
            [this](const QSet<QString>& ids) { LinkMenu::copy(table_.menuArguments(ids).items); });
    connect(view_, &SectionedTableView::menuRequested, this, &HistoryView::showMenu);
    // The table's initial order was set without a signal, so the indicator is placed once by hand.
    showSortIndicator();
}

HistoryView::~HistoryView() = default;

void HistoryView::setInputs(HistoryTable::Inputs inputs)
{
    table_.setInputs(std::move(inputs));
}

// New columns can shift the indexes, so the indicator is set again once the header has taken them.
// Re-sorts and reloads leave the scroll position alone.
void HistoryView::published(bool newList)
{
    // The model has already taken the rows (it was connected first); a new list starts at the top.
    if (ColumnHeaderSync::followColumns(*header_, headerColumns_, model_->columns(), model_->columnSpecs()))
        showSortIndicator();
    if (newList)
        view_->scrollToTop();
}

void HistoryView::showSortIndicator()
{
    // A leading column that is not shown gives index -1: sort by Source, then narrow to one
    // source, and its column is gone while the order still names it.
    ColumnHeaderSync::showLeadingColumn(*header_, table_.order(), model_->columns());
}

void HistoryView::showMenu(const QSet<QString>& ids, const QPoint& globalPosition)
{
    const HistoryTable::MenuArguments arguments = table_.menuArguments(ids);
    // The nullopt is the edit target: history rows have no bookmark folder to edit.
    LinkMenuPopup::show({arguments.items, onlySite_, std::nullopt, arguments.historySource}, this, globalPosition);
}
