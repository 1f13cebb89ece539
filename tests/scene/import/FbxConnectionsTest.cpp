// The loop check of FBX connections, on the text form the model tool writes and on the binary form.
#include "FbxConnections.h"
#include "ModelScenes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Links = std::vector<std::pair<int64_t, int64_t>>;  // child, parent

std::string textWith(const std::string& fbx, const Links& links)
{
    std::string lines;
    for (const auto& [child, parent] : links)
        lines += "\n\tC: \"OO\"," + std::to_string(child) + ", " + std::to_string(parent);
    const size_t at = fbx.find('{', fbx.find("Connections:"));
    return fbx.substr(0, at + 1) + lines + fbx.substr(at + 1);
}

// A binary file of one "Connections" record holding a "C" record per link, in the record layout
// of the version (64-bit fields from 7500 on).
std::string binaryWith(uint32_t version, const Links& links)
{
    const size_t field = version >= 7500 ? 8 : 4;
    std::string file = std::string("Kaydara FBX Binary  ", 20) + std::string("\0\x1a\0", 3);
    file.append(reinterpret_cast<const char*>(&version), 4);
    auto put = [&](std::string& to, uint64_t value, size_t width) {
        to.append(reinterpret_cast<const char*>(&value), width);
    };
    auto record = [&](size_t at, const std::string& name, const std::string& properties, uint64_t count,
                      const std::string& children) {
        std::string r;
        const uint64_t end = at + 3 * field + 1 + name.size() + properties.size() + children.size();
        put(r, end, field);
        put(r, count, field);
        put(r, properties.size(), field);
        r += static_cast<char>(name.size());
        return r + name + properties + children;
    };
    const size_t connectionsAt = file.size();
    size_t at = connectionsAt + 3 * field + 1 + std::string("Connections").size();
    std::string children;
    for (const auto& [child, parent] : links) {
        std::string properties = "S";
        put(properties, 2, 4);
        properties += "OO";
        properties += 'L';
        put(properties, static_cast<uint64_t>(child), 8);
        properties += 'L';
        put(properties, static_cast<uint64_t>(parent), 8);
        std::string c = record(at, "C", properties, 3, "");
        at += c.size();
        children += c;
    }
    children += std::string(3 * field + 1, '\0');  // the end of the children
    file += record(connectionsAt, "Connections", "", 0, children);
    return file + std::string(3 * field + 1, '\0');
}

bool loops(const std::string& bytes)
{
    return fbxConnectionsFormALoop(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

TEST(FbxConnections, LoopsAreFoundInBothForms)
{
    std::unique_ptr<aiScene> cube(ModelScenes::texturedCube());
    std::string written;
    ASSERT_TRUE(ModelScenes::toText(*cube, written));
    ASSERT_FALSE(loops(written));  // the tool's model as it is
    struct Case
    {
        const char* what;
        Links links;
        bool loop;
    } cases[] = {
        {"an object its own parent", {{7, 7}}, true},
        {"two objects each the other's parent", {{7, 8}, {8, 7}}, true},
        {"a ring of three", {{7, 8}, {8, 9}, {9, 7}}, true},
        {"a chain to the root", {{7, 8}, {8, 9}, {9, 0}}, false},
        {"two children of one parent", {{7, 9}, {8, 9}, {9, 0}}, false},
        {"one child of two parents", {{7, 8}, {7, 9}, {8, 0}, {9, 0}}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(loops(textWith(written, c.links)), c.loop) << c.what << ", text";
        EXPECT_EQ(loops(binaryWith(7400, c.links)), c.loop) << c.what << ", binary 7400";
        EXPECT_EQ(loops(binaryWith(7500, c.links)), c.loop) << c.what << ", binary 7500";
    }
    // A binary file cut anywhere (its record then ends beyond the file), and content of no FBX form,
    // hold no loop that can be followed.
    const std::string ring = binaryWith(7500, {{7, 8}, {8, 7}});
    for (size_t length = 0; length + 25 < ring.size(); ++length)
        EXPECT_FALSE(loops(ring.substr(0, length))) << length;
    EXPECT_FALSE(loops(""));
    EXPECT_FALSE(loops(";geometrynode"));
}
