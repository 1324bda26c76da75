#pragma once
// The interface description of the logging server, as its clients see it on
// the session bus: the library, the class "LogApp" and its interface ILogApp,
// whose members keep their order and help strings.

#include <QString>

namespace Eventra_TLB {

inline const QString ProgId = QStringLiteral("Eventra.LogApp");
// The error a member answers when it fails; its message is the French sentence.
inline const QString MemberError = QStringLiteral("Eventra.LogApp.Error");

} // namespace Eventra_TLB

// ILogApp for D-Bus introspection. The message members are one-way: clients
// send them without waiting. Help strings are annotations; accents are XML
// character references so that the text survives as plain ASCII.
#define EVENTRA_HELP(text) "<annotation name=\"Eventra.HelpString\" value=\"" text "\"/>"
#define EVENTRA_MESSAGE_MEMBER(name, help)                                                     \
    "<method name=\"" name "\">"                                                               \
    "<arg name=\"AMsg\" type=\"s\" direction=\"in\"/>"                                         \
    "<arg name=\"AUser\" type=\"s\" direction=\"in\"/>"                                        \
    "<arg name=\"AComment\" type=\"s\" direction=\"in\"/>"                                     \
    "<annotation name=\"org.freedesktop.DBus.Method.NoReply\" value=\"true\"/>"                \
    EVENTRA_HELP(help) "</method>"
#define EVENTRA_ILOGAPP_INTROSPECTION                                                          \
    "<interface name=\"Eventra.LogApp\">"                                                      \
    EVENTRA_HELP("Interface dispatch pour LogApp (Objet)")                                     \
    "<method name=\"ClearLog\">" EVENTRA_HELP("Efface le log") "</method>"                     \
    "<method name=\"OpenLog\"><arg name=\"AFileName\" type=\"s\" direction=\"in\"/>"           \
    EVENTRA_HELP("Ouvre le log avec un fichier") "</method>"                                   \
    "<method name=\"SaveLog\"><arg name=\"AFileName\" type=\"s\" direction=\"in\"/>"           \
    EVENTRA_HELP("Sauve le log avec un fichier") "</method>"                                   \
    "<method name=\"Connect\">" EVENTRA_HELP("Connexion") "</method>"                          \
    "<method name=\"Disconnect\">" EVENTRA_HELP("Deconnexion") "</method>"                     \
    "<property name=\"UserCount\" type=\"i\" access=\"read\">"                                 \
    EVENTRA_HELP("Nombre d'utilisateur connect&#233;s") "</property>"                          \
    "<property name=\"ShowOnInsert\" type=\"b\" access=\"readwrite\">"                         \
    EVENTRA_HELP("Affiche d&#232;s qu'un message arrive") "</property>"                        \
    "<property name=\"InsertFirst\" type=\"b\" access=\"readwrite\">"                          \
    EVENTRA_HELP("Ins&#232;re en premier") "</property>"                                       \
    EVENTRA_MESSAGE_MEMBER("AddMsgUnknown", "Ajoute un msg de type inconnu")                   \
    EVENTRA_MESSAGE_MEMBER("AddMsgInfo", "Ajoute un msg de type information")                  \
    EVENTRA_MESSAGE_MEMBER("AddMsgError", "Ajoute un msg de type erreur")                      \
    EVENTRA_MESSAGE_MEMBER("AddMsgSystem", "Ajoute un msg de type syst&#232;me")               \
    EVENTRA_MESSAGE_MEMBER("AddMsgWarning", "Ajoute un msg de type avertissement")             \
    EVENTRA_MESSAGE_MEMBER("AddMsgUser", "Ajoute un msg de type utilisateur")                  \
    "<property name=\"FileName\" type=\"s\" access=\"readwrite\">"                             \
    EVENTRA_HELP("Nom du fichier de sauvegarde par defaut") "</property>"                      \
    "<method name=\"Save\">" EVENTRA_HELP("Sauve avec le fichier par defaut") "</method>"      \
    "<method name=\"Open\">" EVENTRA_HELP("Ouvre avec le fichier par defaut") "</method>"      \
    "<property name=\"SaveOnQuit\" type=\"b\" access=\"readwrite\">"                           \
    EVENTRA_HELP("Sauvegarde automatique avant de fermer") "</property>"                       \
    "<property name=\"ShowOnError\" type=\"b\" access=\"readwrite\">"                          \
    EVENTRA_HELP("Affiche d&#232;s qu'un message erreur arrive") "</property>"                 \
    "<method name=\"Release\">" EVENTRA_HELP("Lib&#232;re l'objet") "</method>"                \
    "</interface>"
