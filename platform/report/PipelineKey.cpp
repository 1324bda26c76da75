/*
 * Turns values into key texts that can be compared for equality: PipelineKeyPart normalises one
 * value, and PipelineKeyOf joins the parts in the order of the key list.
 */
#include "PipelineKey.h"

#include "ReportError.h"

#include <algorithm>

QString PipelineKeyPart(const QVariant &value)
{
    QString text = value.toString();
    qsizetype end = text.size();
    // Leading spaces count: " Ab  " becomes " ab".
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    text.truncate(end);
    return text.toCaseFolded();
}

QString PipelineKeyOf(const QList<PipelineKeyField> &keys, const QVariantMap &parameters)
{
    for (const QString &name : parameters.keys())
        if (std::none_of(keys.cbegin(), keys.cend(),
                         [&](const PipelineKeyField &k) { return k.first.compare(name, Qt::CaseInsensitive) == 0; }))
            throw ReportError(QStringLiteral("Paramètre de sous-état inconnu : %1.").arg(name));
    QString key;
    for (const auto &[parameter, field] : keys) {
        const auto given = std::find_if(parameters.keyBegin(), parameters.keyEnd(), [&](const QString &name) {
            return name.compare(parameter, Qt::CaseInsensitive) == 0;
        });
        // Ending each part, even an empty one, keeps "a", "bc" apart from "ab", "c".
        key += (given == parameters.keyEnd() ? QString() : PipelineKeyPart(parameters.value(*given)))
               + kPipelineKeySeparator;
    }
    return key;
}
