#include "app/qt/instance_channel.h"

#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QtEndian>

namespace zek::qt {
namespace {

// A request: its kind, the term's length (4 bytes, big-endian), the term.
constexpr qsizetype kHeaderBytes = 5;
// A term longer than this is no term a box could take: the connection goes.
constexpr quint32 kMaxRequestTerm = 64 * 1024;

QByteArray Encode(const LookUpRequest& request) {
  QByteArray bytes(kHeaderBytes, '\0');
  bytes[0] = static_cast<char>(request.what);
  qToBigEndian(static_cast<quint32>(request.term.size()), bytes.data() + 1);
  return bytes + request.term;
}

bool KnownKind(char c) {
  return c == static_cast<char>(LookUp::kNothing) || c == static_cast<char>(LookUp::kTerm) ||
         c == static_cast<char>(LookUp::kSelection) || c == static_cast<char>(LookUp::kClipboard);
}

QString NamePart(const QByteArray& value) {
  QString out;
  for (char c : value) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '-';
    out += plain ? QChar(c) : QChar('_');
  }
  return out;
}

}  // namespace

long PeerUid(qintptr descriptor) {
#ifdef SO_PEERCRED
  struct ucred credentials {};
  socklen_t size = sizeof credentials;
  if (::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) ==
          0 &&
      size == sizeof credentials) {
    return static_cast<long>(credentials.uid);
  }
#else
  (void)descriptor;
#endif
  return -1;
}

QString InstanceSocketPath() {
  QByteArray folder = qgetenv("XDG_RUNTIME_DIR");
  QString dir = folder.isEmpty() ? QDir::tempPath() : QFile::decodeName(folder);
  QByteArray display = qgetenv("WAYLAND_DISPLAY");
  if (display.isEmpty()) display = qgetenv("DISPLAY");
  return dir + QStringLiteral("/zek-%1-%2").arg(::geteuid()).arg(NamePart(display));
}

HandOver HandToRunningProgram(const QString& path, const LookUpRequest& request, LookUpReply* reply,
                              int timeout_ms) {
  QLocalSocket socket;
  socket.connectToServer(path);
  if (!socket.waitForConnected(timeout_ms)) return HandOver::kNoProgram;
  // Only to a program of this user: a socket another user made under a
  // shared temporary folder gets no term.
  if (PeerUid(socket.socketDescriptor()) != static_cast<long>(::geteuid())) {
    return HandOver::kNoProgram;
  }
  socket.write(Encode(request));
  if (!socket.waitForBytesWritten(timeout_ms)) return HandOver::kNoAnswer;
  while (socket.bytesAvailable() < 1) {
    if (!socket.waitForReadyRead(timeout_ms)) return HandOver::kNoAnswer;
  }
  char answer = 0;
  socket.getChar(&answer);
  *reply = answer == static_cast<char>(LookUpReply::kClipboardForSelection)
               ? LookUpReply::kClipboardForSelection
               : LookUpReply::kDone;
  return HandOver::kHanded;
}

InstanceServer::InstanceServer(Taker take, QObject* parent)
    : QObject(parent), take_(std::move(take)), server_(new QLocalServer(this)) {
  // The socket file readable and writable by its user alone.
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, &InstanceServer::Accept);
}

InstanceServer::~InstanceServer() = default;

bool InstanceServer::Listen(const QString& path) {
  if (server_->listen(path)) return true;
  if (server_->serverError() != QAbstractSocket::AddressInUseError) return false;
  // A socket is there. One a program answers was found before this; one
  // that nobody answers now is a killed program's.
  QLocalSocket probe;
  probe.connectToServer(path);
  if (probe.waitForConnected(500)) return false;
  QLocalServer::removeServer(path);
  return server_->listen(path);
}

QString InstanceServer::error() const { return server_->errorString(); }

void InstanceServer::Accept() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    const long uid = PeerUid(socket->socketDescriptor());
    if (uid != static_cast<long>(::geteuid())) {
      // Another user's process (or one the system cannot name): no term of
      // theirs is searched, no answer given.
      socket->abort();
      socket->deleteLater();
      emit Refused(static_cast<unsigned>(uid));
      continue;
    }
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (socket->bytesAvailable() > 0) Read(socket);
  }
}

void InstanceServer::Read(QLocalSocket* socket) {
  if (socket->property("zek_served").toBool()) return;
  const QByteArray head = socket->peek(kHeaderBytes);
  if (head.size() < kHeaderBytes) return;
  const quint32 length = qFromBigEndian<quint32>(head.constData() + 1);
  if (!KnownKind(head[0]) || length > kMaxRequestTerm) {
    socket->abort();
    return;
  }
  if (socket->bytesAvailable() < kHeaderBytes + static_cast<qint64>(length)) return;
  socket->read(kHeaderBytes);
  LookUpRequest request;
  request.what = static_cast<LookUp>(head[0]);
  request.term = socket->read(length);
  socket->setProperty("zek_served", true);
  const LookUpReply reply = take_(request);
  socket->putChar(static_cast<char>(reply));
  socket->flush();
  socket->disconnectFromServer();
}

}  // namespace zek::qt
