/*
 * Checks VXFileManager's path building and copying inside the fixture's home(). Plain names go
 * under Documents and temporary ones under Library/Caches, and each existence check looks only in
 * its own folder. A copy must replace the destination's whole content with the source's bytes, and
 * a failed copy must leave the destination as it was.
 */
#include "core/VXFileManager.h"

#include <filesystem>
#include <fstream>

#include "platform/foundation/NSData.h"
#include "tests/support/PlatformTest.h"

namespace {

std::string readFile(const std::string& path) { return NSData::dataWithContentsOfFile(path).value_or(""); }

class VXFileManagerTest : public PlatformTest {};

TEST_F(VXFileManagerTest, PathsLieInTheSandboxsDocumentsAndCaches) {
  EXPECT_EQ(VXFileManager::getFilePath("a.db"), home() + "/Documents/a.db");
  EXPECT_EQ(VXFileManager::getTempFilePath("a.db"), home() + "/Library/Caches/a.db");
  EXPECT_FALSE(VXFileManager::isFileExists("a.db"));
  EXPECT_FALSE(VXFileManager::isTempFileExists("a.db"));
  // The file is created only in Caches, so the two existence checks must disagree.
  std::ofstream(VXFileManager::getTempFilePath("a.db")) << "x";
  EXPECT_FALSE(VXFileManager::isFileExists("a.db"));
  EXPECT_TRUE(VXFileManager::isTempFileExists("a.db"));
}

TEST_F(VXFileManagerTest, CopyReplacesTheDestinationWithEveryByteOfTheSource) {
  std::string source = VXFileManager::getFilePath("source"), destination = VXFileManager::getFilePath("copy");
  // The length is given explicitly so the NUL byte and the bytes after it stay in the string.
  std::string bytes("binary\0\xff\n", 9);
  std::ofstream(source, std::ios::binary) << bytes;
  // This text is longer than the source, so a copy that did not truncate would leave a tail
  // behind.
  std::ofstream(destination) << "a much longer earlier content that must not survive";
  EXPECT_TRUE(VXFileManager::copyFileFromFilePath(source, destination));
  EXPECT_EQ(readFile(destination), bytes);
  // An empty source must still copy, leaving an empty destination.
  std::ofstream(source, std::ios::binary | std::ios::trunc).close();  // empties the source
  EXPECT_TRUE(VXFileManager::copyFileFromFilePath(source, destination));
  EXPECT_EQ(readFile(destination), "");
}

TEST_F(VXFileManagerTest, ASourceThatCannotBeReadLeavesTheDestinationAlone) {
  std::string destination = VXFileManager::getFilePath("copy");
  std::ofstream(destination) << "kept";
  EXPECT_FALSE(VXFileManager::copyFileFromFilePath(VXFileManager::getFilePath("missing"), destination));
  std::filesystem::create_directory(VXFileManager::getFilePath("folder"));
  // A directory counts as an unreadable source too.
  EXPECT_FALSE(VXFileManager::copyFileFromFilePath(VXFileManager::getFilePath("folder"), destination));
  EXPECT_EQ(readFile(destination), "kept");
  // A failed copy must not create its destination.
  EXPECT_FALSE(
      VXFileManager::copyFileFromFilePath(VXFileManager::getFilePath("missing"), VXFileManager::getFilePath("new")));
  EXPECT_FALSE(VXFileManager::isFileExists("new"));
}

}  // namespace
