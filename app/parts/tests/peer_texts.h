#pragma once
// Texts another program sends one after another over the real socket: the
// client runs on a thread of its own while the window's thread serves it.
// The answer of each text, or none when the connection is refused.
#include <QByteArray>

#include <cstdint>
#include <string>
#include <vector>

#include "common/dde_client.h"
#include "testing/serve_while.h"

namespace olx::app::test_support {

inline std::vector<int32_t> ExecuteAsPeer(const std::vector<std::string>& texts) {
  std::vector<int32_t> answers;
  olx::testing::RunClientWhileServing([&] {
    DDEClient c;
    if (!c.Connect("ORIELUX_v5", "SYSTEM", 5000)) return;
    for (const std::string& t : texts) answers.push_back(c.Execute(QByteArray::fromStdString(t), 5000));
    c.Disconnect(2000);
  });
  return answers;
}

}  // namespace olx::app::test_support
