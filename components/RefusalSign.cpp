/*
 * Beeps, then emits Given from the single shared instance, naming the field.
 */
#include "RefusalSign.h"

#include <QApplication>

RefusalSign &RefusalSign::Instance()
{
    static RefusalSign instance;
    return instance;
}

void RefusalSign::Give(const QWidget *field)
{
    QApplication::beep();
    emit Instance().Given(field);
}
