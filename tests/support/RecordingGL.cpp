/*
 * Takes the place of the OpenGL driver: constructing a RecordingGL saves the pointers of
 * GLFunctionTable and installs functions that note each call and return a prepared or zero answer;
 * destroying it puts the pointers back. GL functions carry no object, so they find the recording
 * through RecordingGL::current. There is one such pointer and one set of saved entries, so two
 * recordings must not overlap in time. The table's macro list generates a recorder per function;
 * those that need a particular answer are then replaced by hand-written ones, which share the
 * object's name counter, maps and status fields.
 */
#include "RecordingGL.h"

#include <cstdio>
#include <cstring>
#include <type_traits>

using namespace GLFunctionTable;

// Null while no recording lives; the generated recorders then note nothing and return a zero
// value.
RecordingGL* RecordingGL::current = nullptr;

namespace {

// Picks the format from the argument's type at compile time. Each piece starts with a space, so
// they join up directly behind the function's name. Pointers become "p" because real addresses
// would differ from run to run and could not be compared.
template <typename T> void appendArgument(std::string& line, T value)
{
    // Large enough for any integer: a 64-bit value takes at most 20 characters, plus the space and
    // the terminator.
    char text[48];
    if constexpr (std::is_pointer_v<T>) {
        std::snprintf(text, sizeof text, " %s", value ? "p" : "0");
    } else if constexpr (std::is_floating_point_v<T>) {
        std::snprintf(text, sizeof text, " %g", static_cast<double>(value));
    } else if constexpr (std::is_signed_v<T>) {
        std::snprintf(text, sizeof text, " %lld", static_cast<long long>(value));
    } else {
        std::snprintf(text, sizeof text, " %llu", static_cast<unsigned long long>(value));
    }
    line += text;
}

// Only declared: the specialisation below splits a function pointer type into result and
// arguments, which gives `call` the exact signature and calling convention that GL code expects.
template <typename Tag, typename Function> struct Recorder;

// Tag supplies the name and also keeps functions of equal signature apart. glBindTexture and
// glBindBuffer both take a GLenum and a GLuint; without the tag they would share one `call` and
// one name.
template <typename Tag, typename Result, typename... Arguments> struct Recorder<Tag, Result(GL_APIENTRY*)(Arguments...)>
{
    static Result GL_APIENTRY call(Arguments... arguments)
    {
        if (RecordingGL* gl = RecordingGL::current) {
            ++gl->callCount;
            if (!gl->countOnly) {
                // The fold below runs from left to right, so the arguments stand in the order of
                // the GL signature.
                std::string line = Tag::text;
                (appendArgument(line, arguments), ...);
                gl->calls.push_back(line);
            }
        }
        // Result() is 0 for numbers and null for pointers. Functions for which that would mislead
        // the caller have their own version below.
        if constexpr (!std::is_void_v<Result>)
            return Result();
    }
};

// A pointer for each table entry, with the entry's own name and type, so the macros can save and
// restore by plain assignment.
struct Saved
{
#define QV_SAVED(required, name, result, parameters) name##Function name = nullptr;
    QV_GL_FUNCTIONS(QV_SAVED)
#undef QV_SAVED
};
Saved saved;

// Makes a type per function that carries its name as text, e.g. glBindTextureTag with
// "glBindTexture".
#define QV_TAG(required, function, result, parameters)                                                                 \
    struct function##Tag                                                                                               \
    {                                                                                                                  \
        static constexpr const char* text = #function;                                                                 \
    };
QV_GL_FUNCTIONS(QV_TAG)
#undef QV_TAG

void appendToLastLine(const char* text)
{
    // While only counting, no line was added for this call, so there is nothing to extend.
    if (!RecordingGL::current->countOnly)
        RecordingGL::current->calls.back() += std::string(" ") + text;
}

// Answers of the functions that hand out values; each records its call first.
void GL_APIENTRY genNames(const char* function, GLsizei count, GLuint* names)
{
    RecordingGL* gl = RecordingGL::current;
    ++gl->callCount;
    if (!gl->countOnly) {
        std::string line = function;
        appendArgument(line, count);
        appendArgument(line, names);
        gl->calls.push_back(line);
    }
    // One counter serves every kind of object, so a name is not handed out twice even across
    // kinds. With nextName at 1, generating two textures gives 1 and 2, and a shader created next
    // gets 3.
    for (GLsizei i = 0; i < count; ++i)
        names[i] = RecordingGL::current->nextName++;
}

// A GL function pointer has no room for an extra argument, so the tag brings the function's name
// to genNames; each glGen function gets its own instantiation.
template <typename Tag> void GL_APIENTRY genRecorded(GLsizei count, GLuint* names)
{
    genNames(Tag::text, count, names);
}

void GL_APIENTRY getIntegerv(GLenum name, GLint* values)
{
    Recorder<glGetIntegervTag, glGetIntegervFunction>::call(name, values);
    // Looked up with find, not [], so that a query does not add an entry to the test's map; a
    // missing name reads 0.
    auto found = RecordingGL::current->integers.find(name);
    *values = found == RecordingGL::current->integers.end() ? 0 : found->second;
}

void GL_APIENTRY getFloatv(GLenum name, GLfloat* values)
{
    Recorder<glGetFloatvTag, glGetFloatvFunction>::call(name, values);
    auto found = RecordingGL::current->floats.find(name);
    *values = found == RecordingGL::current->floats.end() ? 0.0f : found->second;
}

const GLubyte* GL_APIENTRY getString(GLenum name)
{
    Recorder<glGetStringTag, glGetStringFunction>::call(name);
    // The answer points into the map's string and so holds only while the test leaves that entry
    // alone. A missing name gives null.
    auto found = RecordingGL::current->strings.find(name);
    return found == RecordingGL::current->strings.end() ? nullptr
                                                        : reinterpret_cast<const GLubyte*>(found->second.c_str());
}

// The failing call is considered first and leaves pendingErrors untouched; otherwise the queue is
// emptied one error per call, oldest first. Since glGetError is itself recorded, asking again
// finds "glGetError" as the line before and goes on to the queue, so a loop that reads errors
// until GL_NO_ERROR comes to an end.
GLenum GL_APIENTRY getError()
{
    Recorder<glGetErrorTag, glGetErrorFunction>::call();
    RecordingGL* gl = RecordingGL::current;
    if (!gl->failingCall.empty() && gl->calls.size() >= 2) {
        // The last line is this glGetError, so the call before it is at size() - 2. The space in
        // the comparison keeps "glTexImage2D" from matching "glTexImage2DMultisample".
        const std::string& before = gl->calls[gl->calls.size() - 2];
        if (before.compare(0, gl->failingCall.size() + 1, gl->failingCall + " ") == 0)
            return gl->failingCallError;
    }
    std::vector<GLenum>& errors = RecordingGL::current->pendingErrors;
    if (errors.empty())
        return GL_NO_ERROR;
    GLenum error = errors.front();
    errors.erase(errors.begin());
    return error;
}

GLuint GL_APIENTRY createShader(GLenum type)
{
    Recorder<glCreateShaderTag, glCreateShaderFunction>::call(type);
    return RecordingGL::current->nextName++;
}

GLuint GL_APIENTRY createProgram()
{
    Recorder<glCreateProgramTag, glCreateProgramFunction>::call();
    return RecordingGL::current->nextName++;
}

// Only the compile status comes from the test. Other queries read 0, so the info log length is 0
// even when compileStatus reports a failure.
void GL_APIENTRY getShaderiv(GLuint shader, GLenum name, GLint* values)
{
    Recorder<glGetShaderivTag, glGetShaderivFunction>::call(shader, name, values);
    *values = name == GL_COMPILE_STATUS ? RecordingGL::current->compileStatus : 0;
}

void GL_APIENTRY getProgramiv(GLuint program, GLenum name, GLint* values)
{
    Recorder<glGetProgramivTag, glGetProgramivFunction>::call(program, name, values);
    *values = name == GL_LINK_STATUS ? RecordingGL::current->linkStatus : 0;
}

GLint GL_APIENTRY getUniformLocation(GLuint program, const GLchar* name)
{
    Recorder<glGetUniformLocationTag, glGetUniformLocationFunction>::call(program, name);
    // The recorder shows the name only as "p"; with its text added, the line reads like
    // "glGetUniformLocation 3 p color" and a test can tell the lookups apart.
    appendToLastLine(name);
    auto found = RecordingGL::current->uniformLocations.find(name);
    return found == RecordingGL::current->uniformLocations.end() ? -1 : found->second;
}

GLint GL_APIENTRY getAttribLocation(GLuint program, const GLchar* name)
{
    Recorder<glGetAttribLocationTag, glGetAttribLocationFunction>::call(program, name);
    appendToLastLine(name);
    auto found = RecordingGL::current->attributeLocations.find(name);
    return found == RecordingGL::current->attributeLocations.end() ? -1 : found->second;
}

// Reports each block as not found. The generated recorder would answer 0, which is a valid block
// index.
GLuint GL_APIENTRY getUniformBlockIndex(GLuint program, const GLchar* name)
{
    Recorder<glGetUniformBlockIndexTag, glGetUniformBlockIndexFunction>::call(program, name);
    return GL_INVALID_INDEX;
}

// Needs its own version because the generated one would answer 0, which GL uses for an error and
// not for a complete framebuffer.
GLenum GL_APIENTRY checkFramebufferStatus(GLenum target)
{
    Recorder<glCheckFramebufferStatusTag, glCheckFramebufferStatusFunction>::call(target);
    return RecordingGL::current->framebufferStatus;
}

void GL_APIENTRY drawBuffers(GLsizei count, const GLenum* buffers)
{
    Recorder<glDrawBuffersTag, glDrawBuffersFunction>::call(count, buffers);
    // Two colour attachments give "glDrawBuffers 2 p 36064 36065"; a null list adds nothing.
    for (GLsizei i = 0; i < count && buffers; ++i)
        appendToLastLine(std::to_string(buffers[i]).c_str());
}

struct Entry
{
    const char* name;
    void* address;
};

// Built at the first use and then shared by all recordings, as the entries hold only addresses and
// no state.
const std::vector<Entry>& recorders()
{
    static const std::vector<Entry> table = [] {
        std::vector<Entry> entries;
#define QV_ENTRY(required, name, result, parameters)                                                                   \
    entries.push_back({#name, reinterpret_cast<void*>(&Recorder<name##Tag, name##Function>::call)});
        QV_GL_FUNCTIONS(QV_ENTRY)
#undef QV_ENTRY
        auto replace = [&entries](const char* name, void* address) {
            // Overwrites the address under an existing name; a name the table lacks changes
            // nothing.
            for (Entry& entry : entries)
                if (std::strcmp(entry.name, name) == 0)
                    entry.address = address;
        };
        // The casts hide the types from the compiler, so each replacement must have exactly the
        // signature and calling convention of the function it stands for.
        replace("glGenTextures", reinterpret_cast<void*>(&genRecorded<glGenTexturesTag>));
        replace("glGenBuffers", reinterpret_cast<void*>(&genRecorded<glGenBuffersTag>));
        replace("glGenFramebuffers", reinterpret_cast<void*>(&genRecorded<glGenFramebuffersTag>));
        replace("glGenRenderbuffers", reinterpret_cast<void*>(&genRecorded<glGenRenderbuffersTag>));
        replace("glGenVertexArrays", reinterpret_cast<void*>(&genRecorded<glGenVertexArraysTag>));
        replace("glGenQueries", reinterpret_cast<void*>(&genRecorded<glGenQueriesTag>));
        replace("glGetIntegerv", reinterpret_cast<void*>(&getIntegerv));
        replace("glGetFloatv", reinterpret_cast<void*>(&getFloatv));
        replace("glGetString", reinterpret_cast<void*>(&getString));
        replace("glGetError", reinterpret_cast<void*>(&getError));
        replace("glCreateShader", reinterpret_cast<void*>(&createShader));
        replace("glCreateProgram", reinterpret_cast<void*>(&createProgram));
        replace("glGetShaderiv", reinterpret_cast<void*>(&getShaderiv));
        replace("glGetProgramiv", reinterpret_cast<void*>(&getProgramiv));
        replace("glGetUniformLocation", reinterpret_cast<void*>(&getUniformLocation));
        replace("glGetAttribLocation", reinterpret_cast<void*>(&getAttribLocation));
        replace("glGetUniformBlockIndex", reinterpret_cast<void*>(&getUniformBlockIndex));
        replace("glCheckFramebufferStatus", reinterpret_cast<void*>(&checkFramebufferStatus));
        replace("glDrawBuffers", reinterpret_cast<void*>(&drawBuffers));
        return entries;
    }();
    return table;
}

}  // namespace

// Saving has to come before installing, or the recorders themselves would be kept as the pointers
// to restore.
RecordingGL::RecordingGL()
{
#define QV_SAVE(required, name, result, parameters) saved.name = name;
    QV_GL_FUNCTIONS(QV_SAVE)
#undef QV_SAVE
    current = this;
#define QV_INSTALL(required, name, result, parameters) name = reinterpret_cast<name##Function>(address(#name));
    QV_GL_FUNCTIONS(QV_INSTALL)
#undef QV_INSTALL
}

// Writes back every entry, including those that remove() had set to null.
RecordingGL::~RecordingGL()
{
#define QV_RESTORE(required, name, result, parameters) name = saved.name;
    QV_GL_FUNCTIONS(QV_RESTORE)
#undef QV_RESTORE
    current = nullptr;
}

// Finds the recorder by name in the fixed table, so it still answers for an entry that remove()
// has cleared.
void* RecordingGL::address(const char* name) const
{
    for (const Entry& entry : recorders())
        if (std::strcmp(entry.name, name) == 0)
            return entry.address;
    return nullptr;
}

// Clears the pointer in GLFunctionTable itself, so callers that test it see the function as absent
// until this object is destroyed. An unknown name has no effect.
void RecordingGL::remove(const char* name)
{
#define QV_REMOVE(required, function, result, parameters)                                                              \
    if (std::strcmp(name, #function) == 0)                                                                             \
        function = nullptr;
    QV_GL_FUNCTIONS(QV_REMOVE)
#undef QV_REMOVE
}

// Counts kept lines, so it gives 0 for calls made while countOnly was set; callCount covers those.
int RecordingGL::count(const std::string& name) const
{
    return static_cast<int>(callsOf(name).size());
}

// The name must be followed by a space or the end of the line: "glUniform1f" finds "glUniform1f 2
// 0.5" but not "glUniform1fv 2 1 p". The lines come back in call order.
std::vector<std::string> RecordingGL::callsOf(const std::string& name) const
{
    std::vector<std::string> found;
    for (const std::string& line : calls)
        if (line.compare(0, name.size(), name) == 0 && (line.size() == name.size() || line[name.size()] == ' '))
            found.push_back(line);
    return found;
}

bool RecordingGL::has(const std::string& line) const
{
    for (const std::string& call : calls)
        if (call == line)
            return true;
    return false;
}
