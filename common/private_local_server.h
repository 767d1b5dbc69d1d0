#pragma once
// A local server that only its own user may reach, shared by the inter-program
// service and the second-start hand-off.
#include <QString>

class QLocalServer;

// Listens at `path`; nullptr with `error` set when it cannot.
QLocalServer* ListenPrivately(const QString& path, QString& error);
