// The layers of the program and who may include whom: each folder of src/ includes only its own
// headers and those of the layers below it, so that a lower layer never depends on a front end.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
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

// Within src/app: which module (a header and its source, by their shared name) includes which.
using IncludeGraph = std::map<std::string, std::set<std::string>>;

void AddIncludes(IncludeGraph& graph, const std::string& module, const std::string& text) {
  static const std::regex include(R"re(#include\s+"app/([a-z_]+)\.h")re");
  graph[module];
  for (auto it = std::sregex_iterator(text.begin(), text.end(), include);
       it != std::sregex_iterator(); ++it) {
    if ((*it)[1] != module) graph[module].insert((*it)[1]);
  }
}

// The groups of modules that include each other round a cycle (each group sorted, the groups in
// the order of their first module).
std::vector<std::vector<std::string>> IncludeCycles(const IncludeGraph& graph) {
  std::map<std::string, std::set<std::string>> reaches;
  for (const auto& [from, _] : graph) {
    std::vector<std::string> todo{from};
    while (!todo.empty()) {
      const std::string module = todo.back();
      todo.pop_back();
      const auto found = graph.find(module);
      if (found == graph.end()) continue;
      for (const std::string& next : found->second)
        if (reaches[from].insert(next).second) todo.push_back(next);
    }
  }
  std::vector<std::vector<std::string>> cycles;
  std::set<std::string> placed;
  for (const auto& [module, _] : graph) {
    if (placed.count(module) != 0 || reaches[module].count(module) == 0) continue;
    std::vector<std::string> group;
    for (const std::string& other : reaches[module])
      if (reaches[other].count(module) != 0) group.push_back(other);
    placed.insert(group.begin(), group.end());
    cycles.push_back(group);
  }
  return cycles;
}

// A module that includes, through others, one that includes it cannot be read, built or moved
// without the whole round; each function lives where both sides can include it instead.
TEST(AppModules, FormNoIncludeCycle) {
  IncludeGraph graph;
  for (const auto& entry : fs::directory_iterator(fs::path(ORVANE_SOURCE_DIR) / "src" / "app")) {
    const std::string extension = entry.path().extension().string();
    if (extension == ".h" || extension == ".cpp")
      AddIncludes(graph, entry.path().stem().string(), ReadText(entry.path()));
  }
  ASSERT_GT(graph.size(), 1u);
  for (const std::vector<std::string>& cycle : IncludeCycles(graph)) {
    std::string modules;
    for (const std::string& module : cycle) modules += " " + module;
    ADD_FAILURE() << "these modules include each other round a cycle:" << modules;
  }
}

// The check itself: a cycle through three modules is found whole, a module that only leads into
// it is not part of it.
TEST(AppModulesCheck, FindsTheModulesOfACycle) {
  IncludeGraph graph;
  AddIncludes(graph, "a", "#include \"app/b.h\"\n#include \"app/a.h\"\n");
  AddIncludes(graph, "b", "#include \"app/c.h\"\n#include \"core/records.h\"\n");
  AddIncludes(graph, "c", "#include \"app/b.h\"\n");
  AddIncludes(graph, "d", "#include \"app/c.h\"\n");
  EXPECT_EQ(IncludeCycles(graph), (std::vector<std::vector<std::string>>{{"b", "c"}}));
  AddIncludes(graph, "c", "#include \"app/a.h\"\n");
  EXPECT_EQ(IncludeCycles(graph), (std::vector<std::vector<std::string>>{{"a", "b", "c"}}));
}

// The panel tool's link and records are one for the whole process. orvane-cli works several
// units at once, each on a thread of its own with the link and records its session owns: a name
// of the panel tool's state in its sources would share one unit's state with every other.
const char* const kPanelToolState =
    R"re((^|[^.>\w])(ParamRecord|CalibRecord|InfoRecord|ByPassMask|bakParam|bakCalib|imgParam|)re"
    R"re(imgCalib|imgInfo|InfoData|LiveData|LiveCommand|ForcedRequest|errListReset|errListCount|)re"
    R"re(ParFileImage|fCommOpen|fUsbLink|pingShortForm|liveShortForm|ProgramRecords|ProgramLink)\b)re";

std::vector<std::string> PanelToolStateNamed(const std::string& text) {
  static const std::regex name(kPanelToolState);
  std::vector<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), name); it != std::sregex_iterator();
       ++it)
    found.push_back((*it)[2]);
  return found;
}

TEST(CliSources, NameNoneOfThePanelToolsState) {
  for (const auto& entry : fs::directory_iterator(fs::path(ORVANE_SOURCE_DIR) / "src" / "cli")) {
    for (const std::string& name : PanelToolStateNamed(ReadText(entry.path())))
      ADD_FAILURE() << entry.path().filename().string() << " names " << name;
  }
}

TEST(CliSourcesCheck, FindsThePanelToolsNamesButNotASessionsParts) {
  EXPECT_EQ(PanelToolStateNamed("ReadArea(unit.link, unit.records, 1, false);\n"
                                "history::BytesOf(records.bakParam, n); LiveCommandRecord c;\n"),
            std::vector<std::string>{});
  EXPECT_EQ(PanelToolStateNamed("std::memcpy(copy, ParamRecord, n);\nif (fCommOpen) {}\n"
                                "x = InfoData.productCode();"),
            (std::vector<std::string>{"ParamRecord", "fCommOpen", "InfoData"}));
}

}  // namespace
