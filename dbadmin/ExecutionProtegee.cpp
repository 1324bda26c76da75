#include "ExecutionProtegee.h"

#include "MessageVek.h"
#include "ServerLog.h"
#include "VekError.h"

namespace Ostrel {

void ExecuteProtege(const std::function<void()> &command)
{
    QString message;
    try {
        command();
        return;
    } catch (const VekError &error) {
        message = error.message();
    } catch (const std::exception &error) {
        message = QString::fromLocal8Bit(error.what());
    }
    Journal::Erreur(QStringLiteral("Ostrel : ") + message, QStringLiteral("Application"));
    MessageDlgVek(message, mkError, mbOK);
}

} // namespace Ostrel
