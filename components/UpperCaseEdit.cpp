/*
 * Gives capitals in two ways: a validator that rewrites the whole text of a line edit, and a
 * resent key press for event filters.
 */
#include "UpperCaseEdit.h"

#include "ServerCollation.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>

namespace {

class UpperCaseValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &) const override
    {
        // The server's capitals, one for one: "ß" stays as typed, as the database keeps it.
        input = ServerCollation::upper(input);
        return Acceptable;
    }
};

} // namespace

void SetUpperCase(QLineEdit *edit)
{
    // setValidator takes no ownership; the edit frees the validator as its parent.
    edit->setValidator(new UpperCaseValidator(edit));
}

bool SendLetterInCapitals(QObject *target, const QKeyEvent &event)
{
    const QString text = event.text();
    // The resent capital falls outside a-z, so a filter that sees it again lets it through instead
    // of looping.
    if (text.size() != 1 || text.at(0) < u'a' || text.at(0) > u'z')
        return false;
    QKeyEvent capital(event.type(), event.key(), event.modifiers(), text.toUpper(), event.isAutoRepeat(),
                      ushort(event.count()));
    QCoreApplication::sendEvent(target, &capital);
    return true;
}
