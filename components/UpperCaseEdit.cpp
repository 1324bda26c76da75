#include "UpperCaseEdit.h"

#include <QLineEdit>
#include <QValidator>

namespace {

class UpperCaseValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &) const override
    {
        input = input.toUpper();
        // A few letters grow in capitals ("ß" gives "SS"): keep within the edit's width.
        if (const auto *edit = qobject_cast<const QLineEdit *>(parent()))
            input.truncate(edit->maxLength());
        return Acceptable;
    }
};

} // namespace

void SetUpperCase(QLineEdit *edit)
{
    edit->setValidator(new UpperCaseValidator(edit));
}
