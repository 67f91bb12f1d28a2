// The hash behind the window socket names: the standard's test vectors, and every padding case
// against Qt's implementation.
#include "handover/sha256.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCryptographicHash>

#include <string>

namespace sorvo::handover {
namespace {

TEST(Sha256, GivesTheStandardsDigests) {
  const struct {
    std::string message;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Sha256Hex(c.message), c.digest) << c.message.size() << " bytes";
  }
}

TEST(Sha256, AgreesWithQtForEveryLengthAroundTheBlockEdges) {
  std::string message;
  for (int length = 0; length <= 200; ++length) {
    const QByteArray expected =
        QCryptographicHash::hash(QByteArray::fromStdString(message), QCryptographicHash::Sha256)
            .toHex();
    ASSERT_EQ(Sha256Hex(message), expected.toStdString()) << length << " bytes";
    message += static_cast<char>(0x80 + length % 100);  // bytes with the high bit set too
  }
}

}  // namespace
}  // namespace sorvo::handover
