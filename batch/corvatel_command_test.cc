#include "batch/corvatel_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace corvatel {
namespace {

namespace fs = std::filesystem;

std::string Joined(const std::vector<std::string>& args) {
  std::string line;
  for (const std::string& arg : args) line += (line.empty() ? "" : " ") + arg;
  return line;
}

void ExpectSame(const CorvatelCommand& read, const CorvatelCommand& written) {
  EXPECT_EQ(read.pipe, written.pipe);
  EXPECT_EQ(read.engine, written.engine);
  EXPECT_EQ(read.model, written.model);
  EXPECT_EQ(read.data_folder, written.data_folder);
  ASSERT_EQ(read.batch.shard.has_value(), written.batch.shard.has_value());
  if (read.batch.shard) {
    EXPECT_EQ(read.batch.shard->index, written.batch.shard->index);
    EXPECT_EQ(read.batch.shard->count, written.batch.shard->count);
  }
  EXPECT_EQ(read.batch.resume, written.batch.resume);
  EXPECT_EQ(read.batch.quiet_summary, written.worker);
  EXPECT_EQ(read.check_parts, written.check_parts);
  EXPECT_EQ(read.worker, written.worker);
  EXPECT_EQ(read.pause, written.pause);
}

// Every command the launcher gives a corvatel, written and read back: the arguments are the
// ones the launcher has always passed, and reading them gives the command again.
TEST(CorvatelCommandTest, EveryLauncherCommandReadsBackAsWritten) {
  const fs::path model = fs::absolute("data/Corvatel_Model.xlsm");
  const std::string m = model.string();
  auto command = [](auto fill) {
    CorvatelCommand c;
    fill(c);
    return c;
  };
  struct Case {
    const char* name;
    CorvatelCommand command;
    std::string args;
  };
  const Case cases[] = {
      {"the macro's", {}, ""},
      {"a single case in an office", command([](CorvatelCommand& c) {
         c.pipe = "corvatel_model_1_run";
         c.pause = false;
       }),
       "--pipe corvatel_model_1_run --no-pause"},
      {"a single case on the engine", command([&](CorvatelCommand& c) {
         c.engine = Engine::kNative;
         c.model = model;
         c.pause = false;
       }),
       "--engine native --model " + m + " --no-pause"},
      {"a worker of a batch in parts", command([](CorvatelCommand& c) {
         c.pipe = "pipe_2";
         c.data_folder = "/data";
         c.batch.shard = ShardSpec{2, 3};
         c.worker = true;
       }),
       "--pipe pipe_2 --data-folder /data --shard 2/3 --worker"},
      {"a resumed worker on the engine", command([&](CorvatelCommand& c) {
         c.engine = Engine::kNative;
         c.model = model;
         c.data_folder = "/data";
         c.batch.shard = ShardSpec{1, 2};
         c.batch.resume = true;
         c.worker = true;
       }),
       "--engine native --model " + m + " --data-folder /data --shard 1/2 --resume --worker"},
      {"a part run alone", command([](CorvatelCommand& c) {
         c.pipe = "pipe_1";
         c.data_folder = "/data";
         c.batch.shard = ShardSpec{4, 9999};
         c.pause = false;
       }),
       "--pipe pipe_1 --data-folder /data --shard 4/9999 --no-pause"},
      {"the batch's checks", command([](CorvatelCommand& c) {
         c.pipe = "pipe_check";
         c.data_folder = "/data";
         c.check_parts = 3;
         c.worker = true;
       }),
       "--pipe pipe_check --data-folder /data --check 3 --worker"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = CorvatelArguments(c.command);
    EXPECT_EQ(Joined(args), c.args);
    CommandReading reading = ReadCorvatelCommand(args);
    EXPECT_EQ(reading.error, std::nullopt);
    EXPECT_EQ(reading.asks, CommandReading::Asks::kRun);
    ExpectSame(reading.command, c.command);
  }
}

TEST(CorvatelCommandTest, ArgumentsAtFaultAreNamed) {
  struct Case {
    std::vector<std::string> args;
    CommandArguments accepted;
    std::string error;
  };
  const Case cases[] = {
      {{"--pipe"}, CommandArguments::kAll, "--pipe needs a value"},
      {{"--engine", "excel"},
       CommandArguments::kAll,
       "--engine takes \"office\" or \"native\", not \"excel\""},
      {{"--engine", "native"},
       CommandArguments::kAll,
       "--engine native and --model FILE go together"},
      {{"--check", "0"},
       CommandArguments::kAll,
       "--check takes the number of parts, 1 to 9999; \"0\" is not such a number"},
      {{"--check", "2", "--resume"}, CommandArguments::kAll, "--check runs no part of the batch"},
      {{"--shard", "3/2"}, CommandArguments::kAll, ""},
      {{"--bogus"},
       CommandArguments::kAll,
       "unknown argument \"--bogus\"; corvatel takes none when the model's macro starts it"},
      {{"--pipe", "p"},
       CommandArguments::kModelOnly,
       "unknown argument \"--pipe\"; corvatel takes none when the model's macro starts it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    CommandReading reading = ReadCorvatelCommand(c.args, c.accepted);
    ASSERT_TRUE(reading.error.has_value());
    if (!c.error.empty()) {
      EXPECT_EQ(*reading.error, c.error);
    }
  }
  // What was read before the fault stays: a worker's error ends it with the worker's status.
  EXPECT_TRUE(ReadCorvatelCommand({"--worker", "--bogus"}).command.worker);
}

TEST(CorvatelCommandTest, HelpAndVersionEndTheReading) {
  CommandReading help = ReadCorvatelCommand({"--worker", "--help", "--bogus"});
  EXPECT_EQ(help.asks, CommandReading::Asks::kHelp);
  EXPECT_EQ(help.error, std::nullopt);
  EXPECT_EQ(ReadCorvatelCommand({"--version"}, CommandArguments::kModelOnly).asks,
            CommandReading::Asks::kVersion);
  EXPECT_TRUE(ReadCorvatelCommand({"--bogus", "--help"}).error.has_value());
}

}  // namespace
}  // namespace corvatel
