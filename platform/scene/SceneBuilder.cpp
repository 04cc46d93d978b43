/*
 * Turns one scene or template document into live objects in the world, or throws LoadError naming
 * the file and the JSON pointer of the fault. build works in passes over the same list: objects,
 * parents and placement, components, field values, values for template copies, and active flags,
 * with later passes relying on what earlier ones finished. A template entry runs a nested builder
 * with its own ids, and that build completes before the outer one goes on. Field readers receive
 * the builder, whose resolve methods look up references among this file's ids; pointer_ holds the
 * place being read.
 */
#include "platform/scene/SceneBuilder.h"

#include "platform/core/Script.h"
#include "platform/scene/BuildList.h"
#include "platform/scene/SceneLoader.h"

#include <set>

namespace platform {

// Escapes a key as one JSON Pointer segment, in which '/' separates and '~' escapes: "a/b~c"
// becomes "a~1b~0c".
std::string pointerSegment(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

SceneBuilder::SceneBuilder(World& w, SceneLoader& loader, std::string file, const Json& doc, int depth)
    : world_(w), loader_(loader), file_(std::move(file)), doc_(doc), depth_(depth) {}

std::string SceneBuilder::where() const { return file_ + " at " + (pointer_.empty() ? "/" : pointer_); }

void SceneBuilder::failAt(const std::string& pointer, const std::string& msg) const {
    throw LoadError(file_ + " at " + (pointer.empty() ? "/" : pointer) + ": " + msg);
}

namespace {
// Keys outside these sets are errors, so a misspelt one is reported and not silently skipped. A
// new key needs an entry here as well as the code in build that reads it.
const std::set<std::string> kObjectKeys = {"id",       "name",  "tag",        "active",   "parent", "position",
                                           "rotation", "scale", "components", "template", "keep",
                                           "fields"};
const std::set<std::string> kComponentKeys = {"type", "enabled", "fields", "guiDepth"};

bool isVec3(const Json& j) {
    if (!j.is_array() || j.size() != 3) return false;
    for (auto& e : j)
        if (!e.is_number()) return false;
    return true;
}
} // namespace

// Touches only the parts the entry gives, so a template copy keeps its template's rotation and
// scale when the scene sets just a position.
void SceneBuilder::placeObject(SceneObject& o, const Json& j, const std::string& ptr) {
    auto vec = [&](const char* key, Vec3 def) {
        if (!j.contains(key)) return def;
        const Json& v = j[key];
        if (!isVec3(v)) failAt(ptr + "/" + key, "expected [x, y, z]");
        Vec3 out;
        for (int i = 0; i < 3; ++i)
            if (!realFromJson(v[i], out[i])) failAt(ptr + "/" + key + "/" + std::to_string(i), "the number " + v[i].dump() + " is out of range");
        return out;
    };
    Transform& t = o.transform();
    if (j.contains("position")) t.setLocalPosition(vec("position", Vec3(0)));
    if (j.contains("rotation")) t.setLocalEulerAngles(vec("rotation", Vec3(0)));
    if (j.contains("scale")) t.setLocalScale(vec("scale", Vec3(1)));
}

std::vector<SceneObject*> SceneBuilder::build() {
    // A scene is at depth 0, so 16 nested levels are allowed and the 17th fails. This also ends
    // the recursion of a template that names itself.
    if (depth_ > 16) failAt("", "templates nest too deeply");
    if (!doc_.is_object()) failAt("", "expected an object with \"objects\"");
    for (auto& [k, v] : doc_.items()) {
        (void)v;
        if (k != "name" && k != "objects" && k != "settings")
            failAt("/" + pointerSegment(k), "unknown key \"" + k + "\"");
    }
    if (!doc_.contains("objects") || !doc_["objects"].is_array()) failAt("/objects", "expected a list of objects");
    const Json& objs = doc_["objects"];

    // 1. objects, in file order
    std::vector<SceneObject*> made(objs.size(), nullptr);
    for (size_t i = 0; i < objs.size(); ++i) {
        const std::string ptr = "/objects/" + std::to_string(i);
        const Json& j = objs[i];
        if (!j.is_object()) failAt(ptr, "expected an object");
        for (auto& [k, v] : j.items()) {
            (void)v;
            if (!kObjectKeys.count(k)) failAt(ptr + "/" + pointerSegment(k), "unknown key \"" + k + "\"");
        }
        SceneObject* o = nullptr;
        if (j.contains("template")) {
            const Json& tj = j["template"];
            // A non-string becomes empty, which validName refuses, so one message covers both
            // cases. The 9-character "template:" prefix is optional: "template:Enemy" and "Enemy"
            // name the same one.
            std::string tname = tj.is_string() ? tj.get<std::string>() : "";
            if (tname.rfind("template:", 0) == 0) tname = tname.substr(9);
            if (!BuildList::validName(tname, true)) failAt(ptr + "/template", "expected \"template:NAME\"");
            std::string tfile;
            const Json* tdoc = nullptr;
            try {
                tdoc = &loader_.templateDoc(tname, tfile);
            } catch (const LoadError& e) {
                failAt(ptr + "/template", e.what());
            }
            // The nested builder keeps its own ids_, so ids inside a template cannot clash with
            // this file's, nor be named from here. Its build has already read fields and set
            // active flags when it returns, so what this entry gives afterwards overrides the
            // template.
            SceneBuilder sub(world_, loader_, tfile, *tdoc, depth_ + 1);
            std::vector<SceneObject*> parts = sub.build();
            if (parts.empty()) failAt(ptr + "/template", "template \"" + tname + "\" has no objects");
            o = parts.front();
            if (j.contains("name")) {
                if (!j["name"].is_string()) failAt(ptr + "/name", "expected a string");
                o->setName(j["name"].get<std::string>());
            }
        } else {
            if (!j.contains("name") || !j["name"].is_string()) failAt(ptr + "/name", "expected the object's name");
            o = &world_.createObject(j["name"].get<std::string>());
            o->setOrigin(file_);
        }
        if (j.contains("tag")) {
            if (!j["tag"].is_string()) failAt(ptr + "/tag", "expected a string");
            o->setTag(j["tag"].get<std::string>());
        }
        // An id on a template copy replaces the one its root got from the template file.
        // Duplicates are refused because a reference could then mean either object.
        if (j.contains("id")) {
            if (!j["id"].is_string() || j["id"].get<std::string>().empty()) failAt(ptr + "/id", "expected a string");
            const std::string id = j["id"].get<std::string>();
            if (ids_.count(id)) failAt(ptr + "/id", "the id \"" + id + "\" is used twice");
            ids_[id] = o;
            o->setFileId(id);
        }
        if (j.contains("keep")) {
            if (!j["keep"].is_boolean()) failAt(ptr + "/keep", "expected true or false");
            // Only true acts: false does not undo a keep set inside the template.
            if (j["keep"].get<bool>()) world_.keepAcrossLoads(*o);
        }
        made[i] = o;
    }

    // 2. parents, then placement (local to the parent)
    for (size_t i = 0; i < objs.size(); ++i) {
        const std::string ptr = "/objects/" + std::to_string(i);
        const Json& j = objs[i];
        if (j.contains("parent") && !j["parent"].is_null()) {
            // All objects exist by now, so a parent may come later in the file than its child.
            // pointer_ is set first because resolveObject is given no place of its own to report.
            pointer_ = ptr + "/parent";
            if (!j["parent"].is_string()) failAt(pointer_, "expected a reference \"#id\"");
            SceneObject* p = resolveObject(j["parent"].get<std::string>());
            // Starts at the new parent itself, so an object naming itself is caught. If A already
            // hangs under B and B asks for A, the walk goes to A, then B, and fails; unchecked,
            // such a loop would make a walk up the parents endless.
            for (SceneObject* a = p; a; a = a->parent())
                if (a == made[i]) failAt(pointer_, "an object cannot be its own ancestor");
            made[i]->setParent(p, false);
        } else if (depth_ > 0 && i > 0 && !made[i]->parent()) {
            made[i]->setParent(made[0], false); // loose objects of a template hang under its root
        }
        placeObject(*made[i], j, ptr);
    }

    // 3. components, all attached before any field is read so references can point at them
    struct Pending {
        Component* c;
        const Json* fields;
        std::string ptr;
    };
    // Holds plain pointers: the component has been handed to its object by then, and `fields`
    // points into doc_, which must stay unchanged until the next pass has read it.
    std::vector<Pending> pending;
    for (size_t i = 0; i < objs.size(); ++i) {
        const std::string ptr = "/objects/" + std::to_string(i) + "/components";
        const Json& j = objs[i];
        if (!j.contains("components")) continue;
        if (!j["components"].is_array()) failAt(ptr, "expected a list of components");
        for (size_t k = 0; k < j["components"].size(); ++k) {
            const std::string cptr = ptr + "/" + std::to_string(k);
            const Json& cj = j["components"][k];
            if (!cj.is_object()) failAt(cptr, "expected a component");
            for (auto& [key, v] : cj.items()) {
                (void)v;
                if (!kComponentKeys.count(key)) failAt(cptr + "/" + pointerSegment(key), "unknown key \"" + key + "\"");
            }
            if (!cj.contains("type") || !cj["type"].is_string()) failAt(cptr + "/type", "expected a type name");
            const std::string tname = cj["type"].get<std::string>();
            const TypeInfo* t = world_.registry().find(tname);
            if (!t) failAt(cptr + "/type", "unknown type \"" + tname + "\"");
            // A type registered without a create function can be looked up but not placed in a
            // scene.
            if (!t->create) failAt(cptr + "/type", "type \"" + tname + "\" cannot be created");
            std::unique_ptr<Component> c = t->create();
            if (cj.contains("enabled")) {
                if (!cj["enabled"].is_boolean()) failAt(cptr + "/enabled", "expected true or false");
                // Set before attaching, so the component joins the object with its flag already in
                // place.
                c->setEnabled(cj["enabled"].get<bool>());
            }
            if (cj.contains("guiDepth")) {
                if (!cj["guiDepth"].is_number_integer() || !intFromJson(cj["guiDepth"], c->guiDepth))
                    failAt(cptr + "/guiDepth", "expected a whole number in int range");
            }
            Component& ref = made[i]->attach(std::move(c));
            const Json* fields = nullptr;
            if (cj.contains("fields")) {
                if (!cj["fields"].is_object()) failAt(cptr + "/fields", "expected an object of field values");
                fields = &cj["fields"];
            }
            pending.push_back({&ref, fields, cptr + "/fields"});
        }
    }

    // 4. designer field values
    for (auto& p : pending) {
        if (!p.fields) continue;
        const TypeInfo* t = p.c->type();
        for (auto& [key, value] : p.fields->items()) {
            pointer_ = p.ptr + "/" + pointerSegment(key);
            const FieldInfo* f = t ? t->findField(key) : nullptr;
            if (!f) failAt(pointer_, "type \"" + p.c->typeName() + "\" has no field \"" + key + "\"");
            try {
                // `*this` goes along so the reader can resolve "#id" references; the objects and
                // components of the whole file exist by now, whatever their order.
                f->read(*p.c, value, *this);
            } catch (const LoadError&) {
                // A LoadError passes unchanged, so a fault that already names its place is not
                // wrapped in a second one. Other exceptions get the file and field added below.
                throw;
            } catch (const std::exception& e) {
                failAt(pointer_, e.what());
            }
        }
    }

    // 4b. a template copy's own components take per-scene values: "fields": {"Type": {...}} on
    // the object sets fields of the first component of that type on the copy's root ("Gun/Type"
    // on its child "Gun"), read here, so references name objects of this file (a patrol's points,
    // an enemy's target).
    for (size_t i = 0; i < objs.size(); ++i) {
        const Json& j = objs[i];
        if (!j.contains("fields")) continue;
        const std::string ptr = "/objects/" + std::to_string(i) + "/fields";
        if (!j.contains("template")) failAt(ptr, "\"fields\" belong to a template copy; give them on its components");
        if (!j["fields"].is_object()) failAt(ptr, "expected an object of component types and their field values");
        for (auto& [tname, values] : j["fields"].items()) {
            const std::string tptr = ptr + "/" + pointerSegment(tname);
            // "Body/Gun/Rifle" splits at the last slash into the child "Body/Gun" and the type
            // "Rifle"; without a slash the copy's root itself holds the component.
            const size_t slash = tname.rfind('/');
            const std::string typeName = slash == std::string::npos ? tname : tname.substr(slash + 1);
            SceneObject* holder = made[i];
            if (slash != std::string::npos) {
                holder = made[i]->findChild(tname.substr(0, slash));
                if (!holder) failAt(tptr, "the template copy has no child \"" + tname.substr(0, slash) + "\"");
            }
            const TypeInfo* t = world_.registry().find(typeName);
            if (!t) failAt(tptr, "unknown type \"" + typeName + "\"");
            if (!values.is_object()) failAt(tptr, "expected an object of field values");
            // isA also accepts a derived type, and the first match in component order wins. Fields
            // are then looked up on the match's own type, so a base type's name can reach fields
            // of the derived one.
            Component* target = nullptr;
            for (auto& c : holder->components())
                if (c->type() && c->type()->isA(t)) {
                    target = c.get();
                    break;
                }
            if (!target) failAt(tptr, "\"" + holder->name() + "\" has no " + typeName);
            for (auto& [key, value] : values.items()) {
                pointer_ = tptr + "/" + pointerSegment(key);
                const FieldInfo* f = target->type()->findField(key);
                if (!f) failAt(pointer_, "type \"" + target->typeName() + "\" has no field \"" + key + "\"");
                try {
                    f->read(*target, value, *this);
                } catch (const LoadError&) {
                    throw;
                } catch (const std::exception& e) {
                    failAt(pointer_, e.what());
                }
            }
        }
    }

    // 5. active flags last, so inactive objects were complete when deactivated
    for (size_t i = 0; i < objs.size(); ++i) {
        const Json& j = objs[i];
        if (!j.contains("active")) continue;
        if (!j["active"].is_boolean()) failAt("/objects/" + std::to_string(i) + "/active", "expected true or false");
        made[i]->setActive(j["active"].get<bool>());
    }
    pointer_.clear();
    return made;
}

// Only ids of this file are known, and the shortest valid reference is two characters, such as
// "#a". A slash would name a component, so it is refused here.
SceneObject* SceneBuilder::resolveObject(const std::string& ref) {
    if (ref.size() < 2 || ref[0] != '#') fail("expected a reference \"#id\", got \"" + ref + "\"");
    std::string id = ref.substr(1);
    if (id.find('/') != std::string::npos) fail("expected an object reference \"#id\", got \"" + ref + "\"");
    auto it = ids_.find(id);
    if (it == ids_.end()) fail("no object with id \"" + id + "\" in this file");
    return it->second;
}

// "#gun/Rifle" gives id "gun" and type "Rifle"; "#gun" falls back to `wanted`, which may be null
// and is then an error. A type named in the reference takes the place of `wanted`, and the first
// component that is of that type or derives from it is returned.
Component* SceneBuilder::resolveComponent(const std::string& ref, const TypeInfo* wanted) {
    if (ref.size() < 2 || ref[0] != '#') fail("expected a reference \"#id/Type\", got \"" + ref + "\"");
    size_t slash = ref.find('/');
    std::string id = ref.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
    auto it = ids_.find(id);
    if (it == ids_.end()) fail("no object with id \"" + id + "\" in this file");
    SceneObject* o = it->second;
    const TypeInfo* type = wanted;
    if (slash != std::string::npos) {
        std::string tname = ref.substr(slash + 1);
        type = world_.registry().find(tname);
        if (!type) fail("unknown type \"" + tname + "\" in \"" + ref + "\"");
    }
    if (!type) fail("\"" + ref + "\" does not say which component (use \"#id/Type\")");
    for (auto& c : o->components())
        if (c->type() && c->type()->isA(type)) return c.get();
    fail("object \"" + id + "\" has no " + type->name);
}

void SceneBuilder::checkTemplate(const std::string& name) {
    try {
        loader_.checkTemplate(world_.registry(), name);
    } catch (const LoadError& e) {
        fail("template \"" + name + "\" cannot be used: " + e.what());
    }
}

// Returns the path with empty and "." segments dropped: "tex//./wall.png" becomes "tex/wall.png".
// A ".." segment is refused even when the path would stay inside, but "a..b" is an ordinary name.
std::string SceneBuilder::assetPath(const std::string& rel) {
    // Asset paths name files inside the content folder and nothing else.
    if (rel.empty()) fail("empty asset path");
    // Backslash and colon are refused because Windows reads them as a separator and a drive mark.
    if (rel[0] == '/' || rel.find('\\') != std::string::npos || rel.find(':') != std::string::npos)
        fail("asset path \"" + rel + "\" must be relative to the content folder");
    std::string out;
    size_t pos = 0;
    while (pos <= rel.size()) {
        size_t slash = rel.find('/', pos);
        std::string part = rel.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
        if (part == "..") fail("asset path \"" + rel + "\" leaves the content folder");
        if (!part.empty() && part != ".") out += (out.empty() ? "" : "/") + part;
        if (slash == std::string::npos) break;
        pos = slash + 1;
    }
    // Reached by paths such as "./" that hold nothing but dropped segments.
    if (out.empty()) fail("empty asset path");
    return out;
}

} // namespace platform
