/*
 * Holds how one grid column is shown and tells listeners when that changes. Each setter compares
 * first and emits changed() after storing, so a slot reads the new value, and setting the same
 * width twice emits once.
 */
#include "host/data/TGridColumn.h"

namespace lirk {

TGridColumn::TGridColumn(const QString& fieldName, QObject* parent)
    : QObject(parent)
    , m_fieldName(fieldName)
{
}

void TGridColumn::SetCaption(const QString& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    emit changed();
}

void TGridColumn::SetVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    emit changed();
}

void TGridColumn::SetWidth(int width)
{
    if (width == m_width)
        return;
    m_width = width;
    emit changed();
}

void TGridColumn::SetAlignment(Qt::Alignment alignment)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    emit changed();
}

void TGridColumn::SetDisplayFormat(const QString& format)
{
    if (format == m_displayFormat)
        return;
    m_displayFormat = format;
    emit changed();
}

} // namespace lirk
