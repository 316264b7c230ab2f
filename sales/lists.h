#pragma once
// The list windows of quotations and customer orders: query windows,
// pick and select lists, recent prices and browse-all windows, each a
// member of its framework family.
#include <QList>
#include <QPair>

#include "framework/browsewindow.h"

namespace zq::sales {

// The columns of a browse-all window, a (field, caption) pair each, and the
// sort entries of its first `count` columns.
QList<fw::BrowseColumn> browseColumns(const QList<QPair<const char*, const char*>>& shown);
QList<fw::SortEntry> sortsOfFirst(const QList<fw::BrowseColumn>& columns, int count);

// Registers them in the window factory.
void registerLists();

}  // namespace zq::sales
