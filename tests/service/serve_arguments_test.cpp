// `gridscribe serve` arguments: loopback unless told, and every bad value refused by name.
#include "service/serve_arguments.h"

#include <gtest/gtest.h>

namespace {

// Feeds argument lists to ReadServeArguments and compares the settings or the error sentence that
// comes back. Read puts the program name and `serve` in front, so the tests list just what follows
// them. A refusal is text in the result's error field, which stays empty on success.
ServeArguments Read(QStringList arguments) {
  return ReadServeArguments(QStringList{QStringLiteral("gridscribe"), QStringLiteral("serve")} + arguments);
}

TEST(ServeArguments, DefaultsToLoopbackAndTakesEverySwitch) {
  const ServeArguments plain = Read({});
  EXPECT_TRUE(plain.error.isEmpty());
  EXPECT_EQ(plain.settings.host, QStringLiteral("127.0.0.1"));
  // --offices is joined to its value with "=" and the others take theirs as the next word, so both
  // spellings are covered. The brackets only separate the address from the port: [::1]:9000 gives
  // host ::1 and port 9000.
  const ServeArguments read =
      Read({QStringLiteral("--listen"), QStringLiteral("[::1]:9000"), QStringLiteral("--offices=2"),
            QStringLiteral("--queue"), QStringLiteral("0"), QStringLiteral("--max-body"), QStringLiteral("3"),
            QStringLiteral("--timeout"), QStringLiteral("30"), QStringLiteral("--memory-limit"),
            QStringLiteral("900"), QStringLiteral("--no-sandbox")});
  ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
  EXPECT_EQ(read.settings.host, QStringLiteral("::1"));
  EXPECT_EQ(read.settings.port, 9000);
  EXPECT_EQ(read.settings.offices, 2);
  EXPECT_EQ(read.settings.queue, 0);
  // The switch counts in MiB: 3 << 20 is 3145728 bytes.
  EXPECT_EQ(read.settings.maxBodyBytes, std::size_t(3) << 20);
  EXPECT_EQ(read.settings.defaultTimeout, std::chrono::seconds(30));
  EXPECT_EQ(read.settings.settings,
            (QStringList{QStringLiteral("nMemoryLimit=900"), QStringLiteral("bSandbox=FALSE")}));
}

TEST(ServeArguments, RefuseBadValuesByName) {
  // A switch at the end of the list has no value to quote, so its sentence stops after <M>. 700 is
  // refused without --max-timeout being given, so the limit's default also counts.
  const std::pair<QStringList, QString> cases[] = {
      {{QStringLiteral("--listen"), QStringLiteral("8080")},
       QStringLiteral("serve: --listen takes <host:port>, not \"8080\"")},
      {{QStringLiteral("--offices"), QStringLiteral("0")},
       QStringLiteral("serve: --offices takes <N>, not \"0\"")},
      {{QStringLiteral("--queue")}, QStringLiteral("serve: --queue takes <M>")},
      {{QStringLiteral("--bogus")}, QStringLiteral("serve: unknown argument --bogus")},
      {{QStringLiteral("--timeout"), QStringLiteral("700")},
       QStringLiteral("serve: --timeout is longer than --max-timeout")},
  };
  for (const auto& [arguments, error] : cases) EXPECT_EQ(Read(arguments).error, error) << error.toStdString();
}

}  // namespace
