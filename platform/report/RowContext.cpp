/*
 * Copies each row into a frame that points to its parent row's frame, then looks fields up by name
 * from the innermost frame outwards. With values copied and parents shared, a context stays
 * readable after its pipeline moves on. text() and amount() go through value(), which decides
 * between a blank and an error.
 */
#include "RowContext.h"

#include "ReportError.h"
#include "ReportPipeline.h"

#include <QDate>
#include <QDateTime>

FieldIndex::FieldIndex(const QStringList &names) : m_names(names)
{
    for (int i = 0; i < names.size(); ++i)
        m_byUpperName.insert(names.at(i).toUpper(), i);
}

int FieldIndex::indexOf(const QString &name) const
{
    return m_byUpperName.value(name.toUpper(), -1);
}

RowContext RowContext::read(const ReportPipeline &pipeline, std::shared_ptr<const FieldIndex> fields,
                            const RowContext &parent)
{
    auto frame = std::make_shared<RowFrame>();
    frame->values.reserve(fields->count());
    for (const QString &name : fields->names())
        frame->values << pipeline.value(name);
    // Moved only now, since the loop above still reads the names through it.
    frame->fields = std::move(fields);
    frame->parent = parent.m_frame;
    return RowContext(std::move(frame));
}

RowContext RowContext::empty(const RowContext &parent)
{
    auto frame = std::make_shared<RowFrame>();
    frame->parent = parent.m_frame;
    return RowContext(std::move(frame));
}

// The nearest row wins when parent and child share a name. A frame without fields sets rowMissing,
// yet the search goes on to its parents.
const QVariant *RowContext::find(const QString &field, bool &rowMissing) const
{
    rowMissing = !m_frame;
    for (const RowFrame *f = m_frame.get(); f; f = f->parent.get()) {
        if (!f->fields) {
            rowMissing = true;
            continue;
        }
        const int index = f->fields->indexOf(field);
        if (index >= 0)
            return &f->values.at(index);
    }
    return nullptr;
}

QVariant RowContext::value(const QString &field) const
{
    bool rowMissing = false;
    if (const QVariant *v = find(field, rowMissing))
        return *v;
    // Under an empty row the name may be one of that row's fields, so it reads as blank rather
    // than as an error.
    if (rowMissing)
        return {};
    throw ReportError(QStringLiteral("L'état lit le champ « %1 », que ses données n'ont pas.").arg(field));
}

QString RowContext::text(const QString &field) const
{
    return displayText(value(field));
}

Montant RowContext::amount(const QString &field) const
{
    return Montant::fromSqlValue(value(field));
}

RowContext RowContext::parent() const
{
    return RowContext(m_frame ? m_frame->parent : nullptr);
}

QString displayText(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("dd/MM/yyyy"));
    default:
        // The id of a registered type is set at run time, so it can't be a case label.
        if (value.typeId() == qMetaTypeId<Montant>())
            return value.value<Montant>().toString(2, u' ');
        return value.toString();
    }
}
