#pragma once
// Text helpers of the logging server.

#include <QChar>
#include <QString>

// The name of the computer the server runs on; empty when it cannot be read.
QString NomOrdinateur();

// Field n (from 0) of a text cut at a separator. The first n fields are
// dropped one at a time; when the separators run out first, the last field
// is the answer.
QString ChampN(const QString &text, int n, QChar separator);
