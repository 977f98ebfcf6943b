#include "platform/message_channel.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <thread>

namespace {

using platform::MessageChannel;
using Received = MessageChannel::Received;

// Both ends of a stream socket pair, as the converter and its engine program hold them.
struct ChannelPair {
  ChannelPair() {
    int ends[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    ours.Open(ends[0]);
    theirs.Open(ends[1]);
  }
  MessageChannel ours;
  MessageChannel theirs;
};

// Writes raw bytes behind the channel's back, as a broken or slow peer would.
void WriteRaw(int fd, const QByteArray& bytes) {
  ASSERT_EQ(write(fd, bytes.constData(), static_cast<size_t>(bytes.size())), bytes.size());
}

QByteArray Header(char type, std::uint32_t length) {
  QByteArray header(1, type);
  header.append(reinterpret_cast<const char*>(&length), sizeof length);
  return header;
}

// Sizes around the reader's chunk (16 KiB) and far beyond what the socket buffers, so a
// message arrives in many reads; the sender runs beside the reader as the peer does.
TEST(MessageChannel, MessagesOfEverySizeArriveWhole) {
  const struct {
    char type;
    qsizetype size;
  } cases[] = {{'o', 0}, {'d', 1}, {'\0', 100}, {'\xff', 16384}, {'p', 16384 + 5}, {'o', 3 * 1024 * 1024}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    ChannelPair pair;
    QByteArray payload(c.size, Qt::Uninitialized);
    for (qsizetype i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(i * 7 + 3);
    bool sent = false;
    std::thread sender([&] { sent = pair.theirs.Send(c.type, payload); });
    char type = 0;
    QByteArray received;
    EXPECT_EQ(pair.ours.Receive(type, received, 10000), Received::Message);
    sender.join();
    EXPECT_TRUE(sent);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(received, payload);
  }
}

// Messages sent back to back (one read takes several) come one by one, in order.
TEST(MessageChannel, MessagesSentTogetherComeOneByOne) {
  ChannelPair pair;
  ASSERT_TRUE(pair.theirs.Send('o', "first"));
  ASSERT_TRUE(pair.theirs.Send('o'));
  ASSERT_TRUE(pair.theirs.Send('d', "0"));
  const struct {
    char type;
    QByteArray payload;
  } expected[] = {{'o', "first"}, {'o', ""}, {'d', "0"}};
  for (const auto& message : expected) {
    char type = 0;
    QByteArray payload("stale");
    ASSERT_EQ(pair.ours.Receive(type, payload, 0), Received::Message);
    EXPECT_EQ(type, message.type);
    EXPECT_EQ(payload, message.payload);
  }
  char type = 0;
  QByteArray payload;
  EXPECT_EQ(pair.ours.Receive(type, payload, 0), Received::Timeout);
}

// Half a message is no message: the wait times out and the rest completes it later.
TEST(MessageChannel, PartOfAMessageWaitsForTheRest) {
  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
  MessageChannel channel(ends[0]);
  char type = 0;
  QByteArray payload;
  EXPECT_EQ(channel.Receive(type, payload, 20), Received::Timeout);  // nothing at all
  WriteRaw(ends[1], Header('o', 5).left(3));
  EXPECT_EQ(channel.Receive(type, payload, 20), Received::Timeout);  // part of the header
  WriteRaw(ends[1], Header('o', 5).mid(3) + "hal");
  EXPECT_EQ(channel.Receive(type, payload, 20), Received::Timeout);  // part of the payload
  WriteRaw(ends[1], "f!");
  EXPECT_EQ(channel.Receive(type, payload, 20), Received::Message);
  EXPECT_EQ(payload, "half!");
  close(ends[1]);
}

// A peer that is gone, or that sends what cannot be a message, closes the channel; sending
// to a gone peer fails instead of raising SIGPIPE (which would end this test program).
TEST(MessageChannel, GonePeerOrBrokenStreamClosesTheChannel) {
  const struct {
    const char* what;
    QByteArray bytes;  // written, then the peer goes
  } cases[] = {
      {"nothing", ""},
      {"a cut-short message", Header('o', 10) + "abc"},
      {"a length past the largest payload", Header('o', 16U * 1024U * 1024U + 1U) + "x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    MessageChannel channel(ends[0]);
    if (!c.bytes.isEmpty()) WriteRaw(ends[1], c.bytes);
    close(ends[1]);
    char type = 0;
    QByteArray payload;
    EXPECT_EQ(channel.Receive(type, payload, 1000), Received::Closed);
    EXPECT_FALSE(channel.Send('g'));
  }
}

TEST(MessageChannel, ClosedOrOversizedSendsFail) {
  ChannelPair pair;
  EXPECT_FALSE(pair.ours.Send('p', QByteArray(16 * 1024 * 1024 + 1, 'x')));
  pair.ours.Close();
  EXPECT_FALSE(pair.ours.IsOpen());
  EXPECT_FALSE(pair.ours.Send('g'));
  char type = 0;
  QByteArray payload;
  EXPECT_EQ(pair.ours.Receive(type, payload, 0), Received::Closed);
  EXPECT_EQ(pair.theirs.Receive(type, payload, 1000), Received::Closed);  // the peer sees the end
}

}  // namespace
