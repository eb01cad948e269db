// The layers of the program and who may include whom: each folder of src/ includes only its own
// headers and those of the layers below it, so that a lower layer never depends on a front end.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Layer {
  const char* folder;
  std::vector<std::string> mayInclude;  // its own folder among them
};

void PrintTo(const Layer& layer, std::ostream* os) {
  *os << layer.folder;
}

// As the libraries link: core stands alone, link moves bytes (speaking core's pure protocols where
// a server needs them), device drives the controller over both, the service history keeps what
// device did, the platform (Qt) shows core's records, and the two front ends sit on top.
const std::vector<std::string> kLayerFolders = {"core",     "link", "device", "history",
                                                "platform", "app",  "cli"};

// The includes of `text` that reach a layer `layer` may not include, as "folder/header".
std::vector<std::string> UpwardIncludes(const Layer& layer, const std::string& text) {
  static const std::regex include(R"re(#include\s+"([a-z_]+)/([^"]+)")re");
  std::vector<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), include);
       it != std::sregex_iterator(); ++it) {
    const std::string folder = (*it)[1];
    const bool isLayer =
        std::find(kLayerFolders.begin(), kLayerFolders.end(), folder) != kLayerFolders.end();
    const bool allowed = std::find(layer.mayInclude.begin(), layer.mayInclude.end(), folder) !=
                         layer.mayInclude.end();
    if (isLayer && !allowed) found.push_back(folder + "/" + std::string((*it)[2]));
  }
  return found;
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Layers : public testing::TestWithParam<Layer> {};

TEST_P(Layers, IncludeNothingAboveThem) {
  const Layer& layer = GetParam();
  const fs::path folder = fs::path(ORVANE_SOURCE_DIR) / "src" / layer.folder;
  ASSERT_TRUE(fs::is_directory(folder)) << folder;
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string extension = entry.path().extension().string();
    if (extension != ".h" && extension != ".cpp") continue;
    ++files;
    for (const std::string& header : UpwardIncludes(layer, ReadText(entry.path())))
      ADD_FAILURE() << entry.path().lexically_relative(ORVANE_SOURCE_DIR).string() << " includes "
                    << header;
  }
  EXPECT_GT(files, 0) << "no sources found in " << folder;
}

INSTANTIATE_TEST_SUITE_P(
    Src, Layers,
    testing::Values(Layer{"core", {"core"}}, Layer{"link", {"core", "link"}},
                    Layer{"device", {"core", "link", "device"}},
                    Layer{"history", {"core", "link", "device", "history"}},
                    Layer{"platform", {"core", "platform"}},
                    Layer{"app", {"core", "link", "device", "history", "platform", "app"}},
                    Layer{"cli", {"core", "link", "device", "history", "cli"}}),
    [](const testing::TestParamInfo<Layer>& info) { return std::string(info.param.folder); });

// The check itself: an upward include is found, one downward or outside the layers is not.
TEST(LayersCheck, FindsOnlyTheUpwardInclude) {
  const Layer device{"device", {"core", "link", "device"}};
  EXPECT_EQ(UpwardIncludes(device,
                           "#include \"core/records.h\"\n#include \"screen.h\"\n"
                           "#include \"app/panels.h\"\n#include <QtCore/QString>\n"
                           "#include \"platform/ui.h\"\n"),
            (std::vector<std::string>{"app/panels.h", "platform/ui.h"}));
}

// A new folder of src/ takes its place in the table above before it can be built on.
TEST(LayersCheck, EveryFolderOfSrcIsALayer) {
  for (const auto& entry : fs::directory_iterator(fs::path(ORVANE_SOURCE_DIR) / "src")) {
    if (!entry.is_directory()) continue;
    const std::string name = entry.path().filename().string();
    EXPECT_NE(std::find(kLayerFolders.begin(), kLayerFolders.end(), name), kLayerFolders.end())
        << "src/" << name << " is in no layer";
  }
}

}  // namespace
