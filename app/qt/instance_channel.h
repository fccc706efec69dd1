// One program at a time for a user and a display: the running program
// listens on a local socket under $XDG_RUNTIME_DIR (QLocalServer), and a
// second start hands it what it was asked to look up, then ends.
//
// The socket's name holds the user's id and the display's name, so that
// each user and each session has its own. The running program takes
// requests only from processes of its own user (the peer's credentials on
// the socket), and a second start hands its request only to a program of
// its own user. A socket that no program answers, left by a program that
// was killed, is taken over. UI thread only (the server); the hand-over
// runs before the program's application object exists.
#ifndef ZEK_APP_QT_INSTANCE_CHANNEL_H_
#define ZEK_APP_QT_INSTANCE_CHANNEL_H_

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;
class QLocalSocket;

namespace zek::qt {

// What a start of the program asks for.
enum class LookUp : char {
  kNothing = 'R',    // only the window shown and raised
  kTerm = 'T',       // TERM from the command line, UTF-8
  kSelection = 'S',  // the text selected anywhere (X11's primary selection)
  kClipboard = 'C',  // the clipboard's text
};

struct LookUpRequest {
  LookUp what = LookUp::kNothing;
  QByteArray term;  // kTerm: the term as the command line gave it
};

// The running program's answer.
enum class LookUpReply : char {
  kDone = 'k',
  kClipboardForSelection = 'c',  // the selection could not be read: the clipboard was taken
};

// $XDG_RUNTIME_DIR/zek-UID-DISPLAY (the temporary folder without the
// variable); DISPLAY is $WAYLAND_DISPLAY or $DISPLAY, characters other than
// letters, digits, "." and "-" written as "_".
QString InstanceSocketPath();

enum class HandOver {
  kHanded,     // the running program took the request
  kNoProgram,  // none answers (no socket, or one left by a killed program)
  kNoAnswer,   // one took the connection but gave no answer in time
};

// Hands `request` to the program running at `path`; `reply` gets its answer
// when kHanded.
HandOver HandToRunningProgram(const QString& path, const LookUpRequest& request, LookUpReply* reply,
                              int timeout_ms = 3000);

class InstanceServer final : public QObject {
  Q_OBJECT

 public:
  // `take` serves a request and gives the answer sent back.
  using Taker = std::function<LookUpReply(const LookUpRequest&)>;
  InstanceServer(Taker take, QObject* parent = nullptr);
  ~InstanceServer() override;

  // Listens at `path`; a socket file there that no program answers is
  // removed first. False when the socket cannot be made (the program then
  // runs on its own).
  bool Listen(const QString& path);
  QString error() const;

 signals:
  // A connection from another user was refused (for the log and tests).
  void Refused(unsigned uid);

 private:
  void Accept();
  void Read(QLocalSocket* socket);

  Taker take_;
  QLocalServer* server_;
};

// The user id of the process at the other end of a connected local socket,
// or -1 when the system does not tell.
long PeerUid(qintptr descriptor);

}  // namespace zek::qt

#endif  // ZEK_APP_QT_INSTANCE_CHANNEL_H_
