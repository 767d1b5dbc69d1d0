// The other program of the inter-program message tests: a client driven by
// its arguments, one line of output per step so the test can check them.
//   dde_peer [timeout MS] connect SERVICE TOPIC | execute TEXT |
//            poke ITEM DATA | request ITEM | disconnect | pause ...
// "pause" waits for a line on standard input, so the test can hold an open
// conversation while it does something else.
#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "common/dde_client.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  DDEClient client;
  int timeoutMs = 5000;
  auto need = [&](int i, int count) {
    if (i + count >= argc) {
      std::printf("usage %s\n", argv[i]);
      std::exit(2);
    }
  };
  for (int i = 1; i < argc; ++i) {
    const char* op = argv[i];
    if (std::strcmp(op, "timeout") == 0) {
      need(i, 1);
      timeoutMs = std::atoi(argv[++i]);
      continue;
    } else if (std::strcmp(op, "connect") == 0) {
      need(i, 2);
      const bool ok = client.Connect(argv[i + 1], argv[i + 2], timeoutMs);
      i += 2;
      std::printf("connect %d %s\n", ok ? 1 : 0, DDEClient::ErrorName(client.LastError()));
    } else if (std::strcmp(op, "execute") == 0) {
      need(i, 1);
      const int result = client.Execute(argv[++i], timeoutMs);
      std::printf("execute %d %s\n", result, DDEClient::ErrorName(client.LastError()));
    } else if (std::strcmp(op, "poke") == 0) {
      need(i, 2);
      const int result = client.Poke(argv[i + 1], argv[i + 2], timeoutMs);
      i += 2;
      std::printf("poke %d %s\n", result, DDEClient::ErrorName(client.LastError()));
    } else if (std::strcmp(op, "request") == 0) {
      need(i, 1);
      const auto data = client.Request(argv[++i], timeoutMs);
      std::printf("request %d %s %s\n", data ? 1 : 0, DDEClient::ErrorName(client.LastError()),
                  data ? data->toHex().constData() : "-");
    } else if (std::strcmp(op, "disconnect") == 0) {
      client.Disconnect(timeoutMs);
      std::printf("disconnect %s\n", DDEClient::ErrorName(client.LastError()));
    } else if (std::strcmp(op, "pause") == 0) {
      std::printf("paused\n");
      std::fflush(stdout);
      std::string line;
      std::getline(std::cin, line);
      continue;
    } else {
      std::printf("unknown %s\n", op);
      return 2;
    }
    std::fflush(stdout);
  }
  return 0;
}
