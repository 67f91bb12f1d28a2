// The claim on a window's name while a start decides whether it becomes that window, handed on
// within the process from the program's entry to its window program.
#include "handover/client.h"

#include <gtest/gtest.h>

#include <QDir>

#include "handover/frame.h"
#include "support/silentlistener.h"
#include "support/tempdir.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace sorvo::handover {
namespace {

TEST(NameClaim, AClaimHandedOnStaysHeldUntilReleased) {
  const test::TempDir folder;
  const std::string path = QDir(folder.path()).filePath(QStringLiteral("w.sock")).toStdString();
  std::string why;
  ASSERT_EQ(ClaimWindowName(path, 0, why), NameClaim::Claimed) << why;

  const int descriptor = TakeWindowNameClaim(path);
  ASSERT_GE(descriptor, 0);
  EXPECT_EQ(TakeWindowNameClaim(path), -1) << "taken once";
  // No longer recorded, but still held: a new claim meets the lock.
  EXPECT_EQ(ClaimWindowName(path, 30, why), NameClaim::Busy);

  AdoptWindowNameClaim(path, descriptor);
  EXPECT_EQ(ClaimWindowName(path, 0, why), NameClaim::Claimed) << "held again as one's own";
  ReleaseWindowName(path);
  EXPECT_EQ(TakeWindowNameClaim(path), -1);
  // Released: anyone may claim it now.
  EXPECT_EQ(ClaimWindowName(path, 0, why), NameClaim::Claimed) << why;
  ReleaseWindowName(path);
}

TEST(NameClaim, NoFolderWhenTheLockCannotBeMade) {
  std::string why;
  EXPECT_EQ(ClaimWindowName("/nonexistent-folder/w.sock", 0, why), NameClaim::NoFolder);
  EXPECT_NE(why.find("/nonexistent-folder/w.sock.lock"), std::string::npos) << why;
  EXPECT_EQ(ClaimWindowName("", 0, why), NameClaim::NoFolder);
}

// A receiver that reads whole lines from each connection it accepts and answers the first
// answers[i] of them on connection i, then closes it.
std::vector<std::string> Receive(int listener, std::vector<int> answers) {
  std::vector<std::string> received;
  for (const int count : answers) {
    const int connection = ::accept(listener, nullptr, nullptr);
    if (connection < 0) break;
    std::string bytes;
    int answered = 0;
    char buffer[256];
    while (answered < count) {
      const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(got));
      for (std::size_t newline; (newline = bytes.find('\n')) != std::string::npos;) {
        received.push_back(bytes.substr(0, newline));
        bytes.erase(0, newline + 1);
        if (answered < count) {
          ::send(connection, kTakenAnswer.data(), kTakenAnswer.size(), MSG_NOSIGNAL);
          ++answered;
        }
      }
    }
    ::close(connection);
  }
  return received;
}

class SendFramesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = QDir(folder.path()).filePath(QStringLiteral("w.sock")).toStdString();
    listener = test::SilentListener(path);
    ASSERT_GE(listener, 0);
  }
  void TearDown() override { ::close(listener); }

  test::TempDir folder;
  std::string path;
  int listener = -1;
  const std::vector<std::string> frames = {EncodeFrame(PostFrame{"UM_Test", 1, 6805}),
                                           EncodeFrame(FrontFrame{})};
};

TEST_F(SendFramesTest, SendsTheFramesInOrderOnOneConnection) {
  std::vector<std::string> received;
  std::thread receiver([&] { received = Receive(listener, {2}); });
  EXPECT_TRUE(SendFrames(path, frames, 5000));
  receiver.join();
  EXPECT_EQ(received, (std::vector<std::string>{"POST UM_Test 1 6805", "FRONT"}));
}

TEST_F(SendFramesTest, AFrameAlreadyAnsweredIsNotSentAgain) {
  // The first connection is dropped after one answer, as a window with too many connections
  // drops its oldest.
  std::vector<std::string> received;
  std::thread receiver([&] { received = Receive(listener, {1, 1}); });
  EXPECT_TRUE(SendFrames(path, frames, 5000));
  receiver.join();
  // The message once; the request to come forward again on the second connection.
  EXPECT_EQ(std::count(received.begin(), received.end(), "POST UM_Test 1 6805"), 1);
  ASSERT_FALSE(received.empty());
  EXPECT_EQ(received.back(), "FRONT");
}

TEST_F(SendFramesTest, FailsWhenTheReceiverNeverAnswers) {
  EXPECT_FALSE(SendFrames(path, frames, 200));
  EXPECT_FALSE(SendFrames(path, {}, 200));
}

}  // namespace
}  // namespace sorvo::handover
