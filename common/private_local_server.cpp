/*
 * Starts a local socket server, restricting access before it listens, and hands the parentless
 * object to the caller to delete.
 */
#include "common/private_local_server.h"

#include <QLocalServer>

QLocalServer* ListenPrivately(const QString& path, QString& error) {
  auto* server = new QLocalServer;
  server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server->listen(path)) {
    error = QStringLiteral("Cannot serve %1: %2").arg(path, server->errorString());
    delete server;
    return nullptr;
  }
  return server;
}
