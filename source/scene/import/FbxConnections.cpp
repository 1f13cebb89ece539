#include "FbxConnections.h"

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using Connection = std::pair<std::string, std::string>;  // child, parent

// --- the binary form: a tree of records, each with its end's offset, properties and children ---

const char binaryMagic[] = "Kaydara FBX Binary  ";  // followed by a NUL, 0x1A, 0x00 and the version
constexpr size_t binaryHeaderSize = 27;

class BinaryReader
{
public:
    BinaryReader(const uint8_t* data, size_t size) : data(data), size(size)
    {
        uint32_t version = 0;
        std::memcpy(&version, data + 23, 4);
        wide = version >= 7500;
    }

    struct Record
    {
        uint64_t end = 0;  // offset just past the record
        uint64_t propertyCount = 0;
        size_t properties = 0;  // offset of the first property
        size_t children = 0;    // offset of the first child record
        std::string name;
    };

    // The record at `at`; false at a closing (all-zero) record or when it does not fit.
    bool record(size_t at, Record& out) const
    {
        const size_t fieldSize = wide ? 8 : 4;
        if (at > size || size - at < 3 * fieldSize + 1)
            return false;
        uint64_t propertyBytes = 0;
        out.end = field(at, fieldSize);
        out.propertyCount = field(at + fieldSize, fieldSize);
        propertyBytes = field(at + 2 * fieldSize, fieldSize);
        const size_t nameLength = data[at + 3 * fieldSize];
        out.properties = at + 3 * fieldSize + 1 + nameLength;
        if (out.end == 0 || out.end > size || out.end <= at || out.properties > out.end ||
            propertyBytes > out.end - out.properties)
            return false;
        out.name.assign(reinterpret_cast<const char*>(data + at + 3 * fieldSize + 1), nameLength);
        out.children = out.properties + static_cast<size_t>(propertyBytes);
        return true;
    }

    // The property at `at` as text (strings as they are, integers in decimal), and the offset past
    // it; false for a property that does not fit or is not a string or an integer.
    bool property(size_t& at, size_t end, std::string& text) const
    {
        if (at >= end)
            return false;
        const char type = static_cast<char>(data[at++]);
        if (type == 'S' || type == 'R') {
            if (end - at < 4)
                return false;
            const uint64_t length = field(at, 4);
            at += 4;
            if (length > end - at)
                return false;
            text.assign(reinterpret_cast<const char*>(data + at), static_cast<size_t>(length));
            at += static_cast<size_t>(length);
            return true;
        }
        const size_t width = type == 'L' ? 8 : type == 'I' ? 4 : 0;
        if (width == 0 || end - at < width)
            return false;
        int64_t value = 0;
        if (width == 8) {
            std::memcpy(&value, data + at, 8);
        } else {
            int32_t narrow = 0;
            std::memcpy(&narrow, data + at, 4);
            value = narrow;
        }
        at += width;
        text = std::to_string(value);
        return true;
    }

    // The connections of the top-level "Connections" record.
    std::vector<Connection> connections() const
    {
        std::vector<Connection> found;
        Record top;
        for (size_t at = binaryHeaderSize; record(at, top); at = static_cast<size_t>(top.end)) {
            if (top.name != "Connections")
                continue;
            Record c;
            for (size_t child = top.children; record(child, c); child = static_cast<size_t>(c.end)) {
                size_t p = c.properties;
                std::string type, from, to;
                if (c.name == "C" && property(p, c.children, type) && property(p, c.children, from) &&
                    property(p, c.children, to))
                    found.emplace_back(from, to);
            }
        }
        return found;
    }

private:
    uint64_t field(size_t at, size_t width) const
    {
        uint64_t value = 0;
        std::memcpy(&value, data + at, width);  // little-endian, as the host
        return value;
    }

    const uint8_t* data;
    size_t size;
    bool wide = true;  // 64-bit record fields from version 7500 on
};

// --- the text form: keys ("Name:"), values separated by commas, scopes in braces ---

class TextReader
{
public:
    TextReader(const uint8_t* data, size_t size) : text(reinterpret_cast<const char*>(data)), size(size) {}

    std::vector<Connection> connections()
    {
        std::vector<Connection> found;
        int depth = 0;
        bool inConnections = false;
        std::string token;
        bool quoted = false;
        // Only braces matter inside other top-level sections, which hold the bulk of a file.
        while (next(token, quoted, depth == 0 || inConnections)) {
            if (!quoted && token == "{") {
                ++depth;
            } else if (!quoted && token == "}") {
                if (--depth <= 0) {
                    depth = 0;
                    inConnections = false;
                }
            } else if (!quoted && depth == 0 && token == "Connections:") {
                inConnections = true;
            } else if (inConnections && depth == 1 && !quoted && token == "C:") {
                std::vector<std::string> values;
                size_t mark = at;
                while (values.size() < 3 && next(token, quoted) && (quoted || !isKeyOrScope(token))) {
                    if (quoted || token != ",")
                        values.push_back(token);
                    mark = at;
                }
                at = mark;  // the token that ended the values is read again
                if (values.size() == 3)
                    found.emplace_back(values[1], values[2]);
            }
        }
        return found;
    }

private:
    static bool endsRun(char c)
    {
        switch (c) {
        case ' ':
        case '\t':
        case '\r':
        case '\n':
        case '{':
        case '}':
        case ',':
        case ';':
        case '"':
        case '\0': return true;
        default: return false;
        }
    }

    static bool isKeyOrScope(const std::string& token)
    {
        return token == "{" || token == "}" || (!token.empty() && token.back() == ':');
    }

    // The next token: a quoted string (without its quotes), a brace, a comma, or a run of other
    // characters. Comments run from ';' to the end of the line. Without `keep` a quoted string
    // or a run leaves `token` empty.
    bool next(std::string& token, bool& quoted, bool keep = true)
    {
        for (;;) {
            while (at < size && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n'))
                ++at;
            if (at < size && text[at] == ';') {
                while (at < size && text[at] != '\n')
                    ++at;
                continue;
            }
            break;
        }
        if (at >= size)
            return false;
        quoted = text[at] == '"';
        if (quoted) {
            const size_t start = ++at;
            const void* end = std::memchr(text + at, '"', size - at);
            at = end ? static_cast<size_t>(static_cast<const char*>(end) - text) : size;
            if (keep)
                token.assign(text + start, at - start);
            else
                token.clear();
            if (at < size)
                ++at;
            return true;
        }
        if (text[at] == '{' || text[at] == '}' || text[at] == ',') {
            token.assign(1, text[at++]);
            return true;
        }
        const size_t start = at;
        while (at < size && !endsRun(text[at]))
            ++at;
        if (at == start)
            ++at;  // a NUL: passed over
        if (keep)
            token.assign(text + start, at - start);
        else
            token.clear();
        return true;
    }

    const char* text;
    size_t size;
    size_t at = 0;
};

// Whether the graph of child -> parent edges holds a loop (a depth-first walk meets an object that
// is still open on its own path).
bool hasLoop(const std::vector<Connection>& connections)
{
    std::map<std::string, std::vector<std::string>> parents;
    for (const Connection& c : connections)
        parents[c.first].push_back(c.second);
    enum State : uint8_t
    {
        unseen,
        open,
        done
    };
    std::map<std::string, State> state;
    for (const auto& start : parents) {
        if (state[start.first] != unseen)
            continue;
        // Each frame: an object and how many of its parents have been followed.
        std::vector<std::pair<const std::string*, size_t>> path{{&start.first, 0}};
        state[start.first] = open;
        while (!path.empty()) {
            auto& [object, followed] = path.back();
            auto edges = parents.find(*object);
            if (edges == parents.end() || followed == edges->second.size()) {
                state[*object] = done;
                path.pop_back();
                continue;
            }
            const std::string& parent = edges->second[followed++];
            State& s = state[parent];
            if (s == open)
                return true;
            if (s == unseen) {
                s = open;
                path.push_back({&parent, 0});
            }
        }
    }
    return false;
}

}  // namespace

bool fbxConnectionsFormALoop(const uint8_t* data, size_t size)
{
    if (!data || size == 0)
        return false;
    const bool binary = size >= binaryHeaderSize && std::memcmp(data, binaryMagic, sizeof binaryMagic - 1) == 0;
    return hasLoop(binary ? BinaryReader(data, size).connections() : TextReader(data, size).connections());
}
