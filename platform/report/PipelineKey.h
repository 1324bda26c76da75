#pragma once
// The key a sub-report's parameters name among rows read once for the whole
// report. Keys compare as the database compares codes: trailing spaces and
// case are ignored.

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <utility>

// Each link names a parameter the sub-report passes and the field of the
// rows it selects on.
using PipelineKeyField = std::pair<QString, QString>;

// One field's part of a key.
QString PipelineKeyPart(const QVariant &value);
// The key the parameters name, in the order of `keys`; a parameter that is no
// key field throws ReportError, a key field not given is empty.
QString PipelineKeyOf(const QList<PipelineKeyField> &keys, const QVariantMap &parameters);
// The separator that ends each part of a key.
inline constexpr QChar kPipelineKeySeparator = u'\x1f';
