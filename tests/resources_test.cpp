// The launcher's resources as the program carries them: dialog template 100, field by field
// against one table, and the icon. On Windows the template is read back from the module as the
// dialog manager gets it; on Linux from our layer's reader of the embedded resource script.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/temp_tree.h"
#include "platform.h"
#include "resource.h"
#include "support/launcher_template.h"

#ifndef _WIN32
#include <strings.h>

#include "qt/resource_script.h"
#endif

namespace
{

using support::control_row;
using support::named_class;
using support::static_class;
using support::template_controls;
using support::template_frame;

struct dialog_frame {
    int x, y, cx, cy;
    unsigned long style;
    std::string caption;
    int point_size;
    std::string font;
    std::vector<control_row> controls;
};

std::string source_path(const std::string &relative)
{
    return support::build_machine_path(std::string(PUX_SOURCE_DIR) + "/" + relative);
}

std::vector<unsigned char> read_file(const std::string &path)
{
    std::vector<unsigned char> bytes;
    if (FILE *file = std::fopen(path.c_str(), "rb")) {
        unsigned char block[4096];
        size_t got;
        while ((got = std::fread(block, 1, sizeof block, file)) > 0)
            bytes.insert(bytes.end(), block, block + got);
        std::fclose(file);
    }
    return bytes;
}

unsigned word_at(const std::vector<unsigned char> &bytes, size_t at)
{
    return at + 2 <= bytes.size() ? bytes[at] | bytes[at + 1] << 8 : 0xFFFFFFFF;
}

unsigned long dword_at(const std::vector<unsigned char> &bytes, size_t at)
{
    return static_cast<unsigned long>(word_at(bytes, at)) |
           static_cast<unsigned long>(word_at(bytes, at + 2)) << 16;
}

#ifdef _WIN32

// A reader of the classic binary template that the dialog manager gets from the module.
class template_reader
{
public:
    explicit template_reader(const std::vector<unsigned char> &bytes) : bytes(bytes) {}

    bool past_end() const { return at > bytes.size(); }
    unsigned word()
    {
        unsigned w = word_at(bytes, at);
        at += 2;
        return w;
    }
    int short_value() { return static_cast<int16_t>(word()); }
    unsigned long dword()
    {
        unsigned long d = dword_at(bytes, at);
        at += 4;
        return d;
    }
    void align_to_dword() { at = (at + 3) & ~static_cast<size_t>(3); }

    std::string text()
    {
        std::string narrow;
        for (unsigned c = word(); c != 0 && !past_end(); c = word())
            narrow += c < 0x80 ? static_cast<char>(c) : '?';
        return narrow;
    }

    // A class, menu or text field: 0xFFFF and an ordinal, or a text. Texts give ordinal -1.
    int ordinal_or_text(std::string &name)
    {
        if (word_at(bytes, at) == 0xFFFF) {
            at += 2;
            return static_cast<int>(word());
        }
        name = text();
        return -1;
    }

private:
    const std::vector<unsigned char> &bytes;
    size_t at = 0;
};

std::vector<unsigned char> module_resource(LPCSTR type, int id)
{
    HRSRC found = FindResourceA(NULL, MAKEINTRESOURCEA(id), type);
    if (!found)
        return {};
    const unsigned char *data =
        static_cast<const unsigned char *>(LockResource(LoadResource(NULL, found)));
    return std::vector<unsigned char>(data, data + SizeofResource(NULL, found));
}

// Reads the template back, and checks on the way the parts that the common table has no column
// for: no extended styles, no menu, the default class, no creation data.
bool read_dialog(dialog_frame &frame, int id = IDD_LAUNCHER)
{
    std::vector<unsigned char> bytes = module_resource(MAKEINTRESOURCEA(5), id);  // RT_DIALOG
    if (bytes.empty())
        return false;
    template_reader in(bytes);
    frame.style = in.dword();
    EXPECT_EQ(in.dword(), 0ul) << "extended style of the dialog";
    unsigned count = in.word();
    frame.x = in.short_value();
    frame.y = in.short_value();
    frame.cx = in.short_value();
    frame.cy = in.short_value();
    std::string menu = "?", window_class = "?";
    EXPECT_EQ(in.ordinal_or_text(menu), -1);
    EXPECT_EQ(menu, "") << "the dialog has no menu";
    EXPECT_EQ(in.ordinal_or_text(window_class), -1);
    EXPECT_EQ(window_class, "") << "the dialog has the default class";
    frame.caption = in.text();
    frame.point_size = static_cast<int>(in.word());
    frame.font = in.text();
    for (unsigned i = 0; i < count && !in.past_end(); ++i) {
        control_row row;
        in.align_to_dword();
        row.style = in.dword();
        EXPECT_EQ(in.dword(), 0ul) << "extended style of control " << i + 1;
        row.x = in.short_value();
        row.y = in.short_value();
        row.cx = in.short_value();
        row.cy = in.short_value();
        row.id = static_cast<int>(in.word());
        row.class_ordinal = in.ordinal_or_text(row.class_name);
        if (row.class_ordinal < 0)
            row.class_ordinal = named_class;
        std::string text;
        EXPECT_EQ(in.ordinal_or_text(text), -1) << "text of control " << row.id;
        row.text = text;
        EXPECT_EQ(in.word(), 0u) << "creation data of control " << row.id;
        frame.controls.push_back(row);
    }
    return !in.past_end();
}

#else

bool read_dialog(dialog_frame &frame, int id = IDD_LAUNCHER,
                 const char *script = winqt_resource_script)
{
    winqt_dialog_template parsed;
    if (!winqt_read_dialog_template(script, id, parsed))
        return false;
    frame.x = parsed.x;
    frame.y = parsed.y;
    frame.cx = parsed.cx;
    frame.cy = parsed.cy;
    frame.style = parsed.style;
    frame.caption = parsed.caption;
    frame.point_size = parsed.point_size;
    frame.font = parsed.font;
    for (const winqt_dialog_control &c : parsed.controls) {
        control_row row;
        row.id = c.id;
        row.class_ordinal = c.class_name.empty() ? c.class_ordinal : named_class;
        row.class_name = c.class_name;
        row.text = c.text;
        row.x = c.x;
        row.y = c.y;
        row.cx = c.cx;
        row.cy = c.cy;
        row.style = c.style;
        frame.controls.push_back(row);
    }
    return true;
}

#endif

TEST(Resources, DialogTemplateHasTheLauncherFrame)
{
    dialog_frame frame;
    ASSERT_TRUE(read_dialog(frame));
    EXPECT_EQ(frame.x, template_frame.x);
    EXPECT_EQ(frame.y, template_frame.y);
    EXPECT_EQ(frame.cx, template_frame.cx);
    EXPECT_EQ(frame.cy, template_frame.cy);
    EXPECT_EQ(frame.style, template_frame.style);
    EXPECT_EQ(frame.caption, template_frame.caption);
    EXPECT_EQ(frame.point_size, template_frame.point_size);
    EXPECT_EQ(frame.font, template_frame.font);
}

TEST(Resources, DialogTemplateHoldsEveryControlInOrder)
{
    dialog_frame frame;
    ASSERT_TRUE(read_dialog(frame));
    const size_t expected_count = sizeof template_controls / sizeof template_controls[0];
    ASSERT_EQ(frame.controls.size(), expected_count);
    for (size_t i = 0; i < expected_count; ++i) {
        const control_row &want = template_controls[i];
        const control_row &got = frame.controls[i];
        SCOPED_TRACE("control #" + std::to_string(i + 1) + ", " + want.name);
        EXPECT_EQ(got.id, want.id);
        EXPECT_EQ(got.class_ordinal, want.class_ordinal);
        EXPECT_EQ(got.class_name, want.class_name);  // exactly "Static", in that spelling
        EXPECT_EQ(got.text, want.text);
        EXPECT_EQ(got.x, want.x);
        EXPECT_EQ(got.y, want.y);
        EXPECT_EQ(got.cx, want.cx);
        EXPECT_EQ(got.cy, want.cy);
        EXPECT_EQ(got.style, want.style)
            << std::hex << "got 0x" << got.style << ", want 0x" << want.style;
    }
}

// The icon directory and the one image's header, as the .ico file and the module's icon group
// both describe them.
constexpr unsigned icon_image_bytes = 3584;
constexpr size_t icon_directory_bytes = 6 + 16;

void expect_icon_image_header(const std::vector<unsigned char> &bytes, size_t at)
{
    EXPECT_EQ(dword_at(bytes, at), 40ul) << "header size";
    EXPECT_EQ(dword_at(bytes, at + 4), 46ul) << "width";
    EXPECT_EQ(dword_at(bytes, at + 8), 90ul) << "height of image and mask";
    EXPECT_EQ(word_at(bytes, at + 12), 1u) << "planes";
    EXPECT_EQ(word_at(bytes, at + 14), 8u) << "bits per pixel";
    EXPECT_EQ(dword_at(bytes, at + 16), 0ul) << "compression (BI_RGB)";
    EXPECT_EQ(dword_at(bytes, at + 20), 2520ul) << "image size";
    EXPECT_EQ(dword_at(bytes, at + 32), 256ul) << "palette colours used";
}

// The one image's entry, which the icon file's directory and the module's icon group share
// from byte 6 on.
void expect_icon_entry(const std::vector<unsigned char> &bytes)
{
    EXPECT_EQ(bytes[6], 46) << "width";
    EXPECT_EQ(bytes[7], 45) << "height";
    EXPECT_EQ(bytes[8], 0) << "colour count";
    EXPECT_EQ(word_at(bytes, 10), 1u) << "planes";
    EXPECT_EQ(word_at(bytes, 12), 0u) << "bit count";
    EXPECT_EQ(dword_at(bytes, 14), (unsigned long)icon_image_bytes) << "image bytes";
}

TEST(Resources, IconFileHoldsOneImageOf46By45At8Bits)
{
    std::vector<unsigned char> ico = read_file(source_path("resources/pux-gui.ico"));
    ASSERT_EQ(ico.size(), icon_directory_bytes + icon_image_bytes);
    EXPECT_EQ(word_at(ico, 0), 0u) << "reserved";
    EXPECT_EQ(word_at(ico, 2), 1u) << "type: icon";
    EXPECT_EQ(word_at(ico, 4), 1u) << "image count";
    expect_icon_entry(ico);
    EXPECT_EQ(dword_at(ico, 18), (unsigned long)icon_directory_bytes) << "image offset";
    expect_icon_image_header(ico, icon_directory_bytes);
}

#ifdef _WIN32
TEST(Resources, ModuleCarriesIconGroupOneWithImageOne)
{
    std::vector<unsigned char> group = module_resource(MAKEINTRESOURCEA(14), 1);  // RT_GROUP_ICON
    ASSERT_EQ(group.size(), 6u + 14u);
    EXPECT_EQ(word_at(group, 2), 1u) << "type: icon";
    EXPECT_EQ(word_at(group, 4), 1u) << "image count";
    expect_icon_entry(group);
    EXPECT_EQ(word_at(group, 18), 1u) << "image ID";

    std::vector<unsigned char> image = module_resource(MAKEINTRESOURCEA(3), 1);  // RT_ICON
    ASSERT_EQ(image.size(), (size_t)icon_image_bytes);
    expect_icon_image_header(image, 0);
    // The image is the one of the icon file, byte for byte.
    std::vector<unsigned char> ico = read_file(source_path("resources/pux-gui.ico"));
    ASSERT_EQ(ico.size(), icon_directory_bytes + icon_image_bytes);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), ico.begin() + icon_directory_bytes));
}
#endif

// The templates of tests/class-names.rc, compiled by the program's own rule: windres writes class
// names in capitals and the build gives the class fields back the spelling "Static". Texts that
// read "STATIC" (controls, caption, font) must come through as written.
TEST(Resources, OnlyClassFieldsAreRespelledStatic)
{
    dialog_frame frame;
#ifdef _WIN32
    ASSERT_TRUE(read_dialog(frame, 901));
#else
    std::string script;
    for (unsigned char c : read_file(source_path("tests/class-names.rc")))
        script += static_cast<char>(c);
    ASSERT_TRUE(read_dialog(frame, 901, script.c_str()));
#endif
    EXPECT_EQ("STATIC", frame.caption);
    EXPECT_EQ("STATIC", frame.font);
    struct {
        int id, class_ordinal;
        const char *class_name, *text;
    } want[] = {
        {911, named_class, "Static", "STATIC"},
        {912, static_class, "", "STATIC"},
        {913, named_class, "BUTTON", "STATIC"},  // only the static class is respelled
        {914, named_class, "Static", "MySTATIC"},
    };
    ASSERT_EQ(sizeof want / sizeof want[0], frame.controls.size());
    for (size_t i = 0; i < frame.controls.size(); ++i) {
        SCOPED_TRACE(want[i].id);
        EXPECT_EQ(want[i].id, frame.controls[i].id);
        EXPECT_EQ(want[i].class_ordinal, frame.controls[i].class_ordinal);
#ifdef _WIN32
        EXPECT_EQ(want[i].class_name, frame.controls[i].class_name);
#else
        if (want[i].class_ordinal == named_class)  // the layer keeps the script's own spelling
            EXPECT_EQ(0, strcasecmp(want[i].class_name, frame.controls[i].class_name.c_str()));
#endif
        EXPECT_EQ(want[i].text, frame.controls[i].text);
    }
}

#ifdef _WIN32
INT_PTR CALLBACK inert_dialog(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

// The extended template, read back through the dialog manager that creates it.
TEST(Resources, ExtendedTemplatesKeepTheirTextsToo)
{
    HWND dlg =
        CreateDialogParamA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(902), NULL, inert_dialog, 0);
    ASSERT_TRUE(dlg);
    char text[64] = "";
    GetWindowTextA(dlg, text, sizeof text);
    EXPECT_STREQ("STATIC", text);
    for (int id : {921, 922}) {
        GetDlgItemTextA(dlg, id, text, sizeof text);
        EXPECT_STREQ("STATIC", text) << id;
        GetClassNameA(GetDlgItem(dlg, id), text, sizeof text);
        EXPECT_EQ(0, lstrcmpiA("Static", text)) << id;
    }
    DestroyWindow(dlg);
}
#endif

// The application manifest: on Windows as the module carries it, which is what the system
// reads; on Linux, where nothing reads it, as the script's file holds it. It is read as XML, as
// the system reads it: an element that a comment holds, or one in another namespace than the
// setting's, is no setting at all, however its text reads.
struct xml_element {
    std::string namespace_uri, name;
    std::map<std::string, std::string> attributes;  // the unprefixed ones, by name
    std::string text;
    std::vector<xml_element> children;
};

// A reader of the XML that manifests are written in: the declaration, comments, elements with
// their attributes and namespaces (default and prefixed), text and the predefined and numeric
// character references. What a manifest never holds (a document type, CDATA) is refused
// rather than read wrongly.
class xml_reader
{
public:
    explicit xml_reader(const std::string &text) : xml(text) {}

    // The document's root element; false, with the reason in error, if it is not well formed.
    bool read(xml_element &root)
    {
        skip_misc();
        if (!element(root, {}))
            return false;
        skip_misc();
        return at == xml.size() || failed("text after the root element");
    }

    std::string error;

private:
    using scope = std::map<std::string, std::string>;  // prefix ("" for the default) to URI

    bool failed(const std::string &why)
    {
        if (error.empty())
            error = why + " at offset " + std::to_string(at);
        return false;
    }
    bool starts(const char *s) const { return xml.compare(at, std::strlen(s), s) == 0; }
    bool skip_past(const char *end)
    {
        const size_t found = xml.find(end, at);
        if (found == std::string::npos)
            return failed(std::string("no ") + end);
        at = found + std::strlen(end);
        return true;
    }
    void skip_space()
    {
        while (at < xml.size() && std::strchr(" \t\r\n", xml[at]))
            ++at;
    }
    // Whitespace, comments and processing instructions (the declaration among them).
    void skip_misc()
    {
        for (;;) {
            skip_space();
            if (starts("<!--")) {
                if (!skip_past("-->"))
                    return;
            } else if (starts("<?")) {
                if (!skip_past("?>"))
                    return;
            } else {
                return;
            }
        }
    }
    std::string name()
    {
        const size_t start = at;
        while (at < xml.size() && !std::strchr(" \t\r\n/>=", xml[at]))
            ++at;
        return xml.substr(start, at - start);
    }
    // Text up to the next '<' or, in an attribute, its closing quote, with its references
    // replaced.
    bool characters(char end, std::string &out)
    {
        while (at < xml.size() && xml[at] != end && xml[at] != '<') {
            if (xml[at] != '&') {
                out += xml[at++];
                continue;
            }
            const size_t semicolon = xml.find(';', at);
            if (semicolon == std::string::npos)
                return failed("an unended reference");
            const std::string ref = xml.substr(at + 1, semicolon - at - 1);
            static const std::map<std::string, char> predefined = {
                {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
            unsigned long code = 0;
            if (predefined.count(ref))
                out += predefined.at(ref);
            else if (ref.size() > 1 && ref[0] == '#' &&
                     (code = std::strtoul(ref.c_str() + (ref[1] == 'x' ? 2 : 1), nullptr,
                                          ref[1] == 'x' ? 16 : 10)) > 0 &&
                     code < 0x80)
                out += static_cast<char>(code);
            else
                return failed("the reference &" + ref + ";");
            at = semicolon + 1;
        }
        return true;
    }
    // The namespace of a prefixed or unprefixed name in a scope; false if its prefix is unbound.
    static bool resolve(const scope &names, const std::string &qualified, std::string &uri,
                        std::string &local)
    {
        const size_t colon = qualified.find(':');
        const std::string prefix = colon == std::string::npos ? "" : qualified.substr(0, colon);
        local = colon == std::string::npos ? qualified : qualified.substr(colon + 1);
        const auto bound = names.find(prefix);
        uri = bound == names.end() ? "" : bound->second;
        return prefix.empty() || bound != names.end();
    }
    bool element(xml_element &e, scope names)
    {
        if (!starts("<") || starts("<!") || starts("<?"))
            return failed("no element");
        ++at;
        const std::string qualified = name();
        for (;;) {
            skip_space();
            if (at >= xml.size())
                return failed("an unended tag");
            if (xml[at] == '>' || starts("/>"))
                break;
            const std::string attribute = name();
            skip_space();
            if (attribute.empty() || !starts("="))
                return failed("an attribute without a value");
            ++at;
            skip_space();
            const char quote = at < xml.size() ? xml[at] : '\0';
            if (quote != '"' && quote != '\'')
                return failed("an unquoted attribute");
            ++at;
            std::string value;
            if (!characters(quote, value) || at >= xml.size() || xml[at] != quote)
                return failed("an unended attribute");
            ++at;
            if (attribute == "xmlns")
                names[""] = value;
            else if (attribute.compare(0, 6, "xmlns:") == 0)
                names[attribute.substr(6)] = value;
            else if (attribute.find(':') == std::string::npos)
                e.attributes[attribute] = value;  // no setting of a manifest is prefixed
        }
        if (!resolve(names, qualified, e.namespace_uri, e.name))
            return failed("the unbound prefix of " + qualified);
        if (starts("/>")) {
            at += 2;
            return true;
        }
        ++at;
        for (;;) {
            if (!characters('<', e.text))
                return false;
            if (at >= xml.size())
                return failed("no end tag of " + qualified);
            if (starts("</")) {
                at += 2;
                const bool same = name() == qualified;
                skip_space();
                if (!same || !starts(">"))
                    return failed("an end tag that is not " + qualified + "'s");
                ++at;
                return true;
            }
            if (starts("<!--")) {
                if (!skip_past("-->"))
                    return false;
            } else if (starts("<?")) {
                if (!skip_past("?>"))
                    return false;
            } else if (starts("<!")) {
                return failed("a document type or CDATA section");
            } else {
                e.children.emplace_back();
                if (!element(e.children.back(), names))
                    return false;
            }
        }
    }

    const std::string xml;
    size_t at = 0;
};

const char asm_v1[] = "urn:schemas-microsoft-com:asm.v1";
const char asm_v3[] = "urn:schemas-microsoft-com:asm.v3";
const char compatibility_v1[] = "urn:schemas-microsoft-com:compatibility.v1";
const char settings_2005[] = "http://schemas.microsoft.com/SMI/2005/WindowsSettings";
const char settings_2016[] = "http://schemas.microsoft.com/SMI/2016/WindowsSettings";
const char settings_2019[] = "http://schemas.microsoft.com/SMI/2019/WindowsSettings";

// One step of a path through the elements: a namespace and a name.
struct xml_step {
    const char *namespace_uri, *name;
};

// The elements at the end of a path of steps below an element, in document order.
std::vector<const xml_element *> elements_at(const xml_element &from,
                                             const std::vector<xml_step> &path, size_t step = 0)
{
    if (step == path.size())
        return {&from};
    std::vector<const xml_element *> found;
    for (const xml_element &child : from.children) {
        if (child.namespace_uri != path[step].namespace_uri || child.name != path[step].name)
            continue;
        for (const xml_element *e : elements_at(child, path, step + 1))
            found.push_back(e);
    }
    return found;
}

// Every element of a name, in any namespace, anywhere below an element.
void elements_named(const xml_element &from, const std::string &name,
                    std::vector<const xml_element *> &found)
{
    for (const xml_element &child : from.children) {
        if (child.name == name)
            found.push_back(&child);
        elements_named(child, name, found);
    }
}

// The texts of a windowsSettings setting of an assembly's manifest, one for each element of
// the setting's name in its namespace.
std::vector<std::string> windows_setting(const xml_element &assembly, const char *namespace_uri,
                                         const char *setting)
{
    std::vector<std::string> texts;
    for (const xml_element *e : elements_at(
             assembly,
             {{asm_v3, "application"}, {asm_v3, "windowsSettings"}, {namespace_uri, setting}}))
        texts.push_back(e->text);
    return texts;
}

std::string manifest_file()
{
    std::vector<unsigned char> bytes = read_file(source_path("resources/pux-gui.manifest"));
    return std::string(bytes.begin(), bytes.end());
}

// The reader finds a setting where the system does, and only there.
TEST(ManifestReader, FindsASettingOnlyWhereTheSystemWould)
{
    const std::string open = std::string("<assembly xmlns=\"") + asm_v1 +
                             "\" manifestVersion=\"1.0\"><application xmlns=\"" + asm_v3 +
                             "\"><windowsSettings>";
    const std::string close = "</windowsSettings></application></assembly>";
    const std::string setting_2016 = std::string(" xmlns=\"") + settings_2016 + "\"";
    const struct {
        const char *case_name;
        std::string settings;
        std::vector<std::string> found;
    } cases[] = {
        {"as the manifest writes it",
         "<dpiAwareness" + setting_2016 + ">PerMonitorV2, System</dpiAwareness>",
         {"PerMonitorV2, System"}},
        {"inside a comment",
         "<!-- <dpiAwareness" + setting_2016 + ">PerMonitorV2, System</dpiAwareness> -->",
         {}},
        {"in the namespace of another Windows version",
         std::string("<dpiAwareness xmlns=\"") + settings_2005 + "\">PerMonitorV2</dpiAwareness>",
         {}},
        {"in the namespace of the settings' element",
         "<dpiAwareness>PerMonitorV2</dpiAwareness>",
         {}},
        {"under a prefix bound to its namespace",
         std::string("<s:dpiAwareness xmlns:s=\"") + settings_2016 +
             "\">PerMonitorV2, System</s:dpiAwareness>",
         {"PerMonitorV2, System"}},
        {"with a character reference",
         "<dpiAwareness" + setting_2016 + ">System&#x2C; x</dpiAwareness>",
         {"System, x"}},
    };
    for (const auto &c : cases) {
        xml_element root;
        xml_reader reader(open + c.settings + close);
        ASSERT_TRUE(reader.read(root)) << c.case_name << ": " << reader.error;
        EXPECT_EQ(c.found, windows_setting(root, settings_2016, "dpiAwareness")) << c.case_name;
    }
    for (const std::string broken : {open + "<dpiAwareness>" + close, open + "<!-- " + close,
                                     open + "<x:dpiAwareness/>" + close, open}) {
        xml_element root;
        EXPECT_FALSE(xml_reader(broken).read(root)) << broken;
    }
}

TEST(Resources, ManifestRunsAsInvokerOnWindows7To11AwarePerMonitorInUtf8)
{
#ifdef _WIN32
    std::vector<unsigned char> bytes = module_resource(MAKEINTRESOURCEA(24), 1);  // RT_MANIFEST
    const std::string manifest(bytes.begin(), bytes.end());
#else
    const std::string manifest = manifest_file();
#endif
    ASSERT_FALSE(manifest.empty());
    xml_element assembly;
    xml_reader reader(manifest);
    ASSERT_TRUE(reader.read(assembly)) << reader.error;
    EXPECT_EQ(asm_v1, assembly.namespace_uri);
    EXPECT_EQ("assembly", assembly.name);
    EXPECT_EQ("1.0", assembly.attributes["manifestVersion"]);

    const auto levels = elements_at(assembly, {{asm_v3, "trustInfo"},
                                               {asm_v3, "security"},
                                               {asm_v3, "requestedPrivileges"},
                                               {asm_v3, "requestedExecutionLevel"}});
    ASSERT_EQ(1u, levels.size()) << "one requested execution level";
    EXPECT_EQ("asInvoker", levels[0]->attributes.at("level"));
    EXPECT_EQ("false", levels[0]->attributes.at("uiAccess"));

    std::set<std::string> systems;
    for (const xml_element *os : elements_at(assembly, {{compatibility_v1, "compatibility"},
                                                        {compatibility_v1, "application"},
                                                        {compatibility_v1, "supportedOS"}}))
        systems.insert(os->attributes.count("Id") ? os->attributes.at("Id") : "(no Id)");
    EXPECT_EQ((std::set<std::string>{
                  "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // Windows 7
                  "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // Windows 8
                  "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // Windows 8.1
                  "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // Windows 10 and 11
              }),
              systems);

    // DPI awareness, each setting in the namespace of the Windows version that reads it: read
    // in another, it would be ignored, and the dialog stretched as a picture. Per-monitor
    // version 1 is named in neither: under it a dialog that moves to a monitor of another
    // scale is neither laid out nor given fonts afresh, by the system or by the launcher.
    const std::vector<std::string> none;
    const struct {
        const char *setting;
        const char *namespace_uri;
        std::vector<std::string> values;
    } settings[] = {
        {"dpiAware", settings_2005, {"true"}},
        {"dpiAwareness", settings_2016, {"PerMonitorV2, System"}},
#ifdef PUX_WITHOUT_UTF8_CODE_PAGE
        {"activeCodePage", settings_2019, none},
#else
        {"activeCodePage", settings_2019, {"UTF-8"}},
#endif
    };
    for (const auto &expected : settings)
        EXPECT_EQ(expected.values,
                  windows_setting(assembly, expected.namespace_uri, expected.setting))
            << expected.setting;

    // The classic controls: no dependency on any assembly, the common controls' least of all.
    std::vector<const xml_element *> dependencies;
    elements_named(assembly, "dependency", dependencies);
    EXPECT_TRUE(dependencies.empty()) << "a dependency on another assembly";
    std::vector<const xml_element *> identities;
    elements_named(assembly, "assemblyIdentity", identities);
    for (const xml_element *identity : identities)
        EXPECT_EQ(std::string::npos, identity->attributes.at("name").find("Common-Controls"));
}

#ifdef _WIN32
// What the system made of the manifest's code page in this very process. (Wine 8 reports DPI
// awareness and the same Windows version with the manifest and without it, so those settings
// show nothing here.)
TEST(Resources, ManifestSetsTheCodePage)
{
#ifdef PUX_WITHOUT_UTF8_CODE_PAGE
    EXPECT_NE(65001u, GetACP()) << "without the setting the code page is the system's ANSI one";
#else
    EXPECT_EQ(65001u, GetACP()) << "the UTF-8 code page, as the manifest asks";
#endif
}

// The module carries the script's manifest file as it stands (less the one line, in the build
// without the UTF-8 code page).
TEST(Resources, ModuleCarriesTheManifestFile)
{
    std::vector<unsigned char> bytes = module_resource(MAKEINTRESOURCEA(24), 1);
    std::string expected = manifest_file();
#ifdef PUX_WITHOUT_UTF8_CODE_PAGE
    size_t line = expected.find("activeCodePage");
    ASSERT_NE(std::string::npos, line);
    size_t start = expected.rfind('\n', line) + 1;
    expected.erase(start, expected.find('\n', line) + 1 - start);
#endif
    EXPECT_EQ(expected, std::string(bytes.begin(), bytes.end()));
}
#endif

}  // namespace
