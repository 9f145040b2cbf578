#pragma once
// Real mouse events on the screen's widgets, shared by the screen tests.

#include <QAbstractItemView>
#include <QTest>
#include <gtest/gtest.h>

namespace grn::test {

/// Clicks the cell, then double-clicks it, as a clerk opens a row.
inline void DoubleClickCell(QAbstractItemView* grid, int row, int column = 1)
{
    ASSERT_NE(grid, nullptr);
    const QModelIndex index = grid->model()->index(row, column);
    ASSERT_TRUE(index.isValid()) << "no row " << row;
    const QPoint at = grid->visualRect(index).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

} // namespace grn::test
