/*
 * Covers helpers that search, change and copy objects in a scene. Each test builds a small
 * hierarchy with Child, and many attach a Marker whose label shows which of several equally named
 * objects was found. Sibling order is the order of creation, and the expected results of the
 * searches depend on it. Several helpers treat inactive objects differently, so tests switch parts
 * off and check what is left out. Where a helper reports failure by logging, the captured log is
 * checked, including that success stays silent.
 */
#include <gtest/gtest.h>

#include "engine/renderer.h"
#include "framework/core/engine_object_util.h"
#include "framework/core/scene_object_util.h"
#include "framework/core/transform_find.h"
#include "tests/support/framework_fixture.h"

using namespace pelorim;
using engine::GameObject;
using engine::Transform;
using pelorim::test::FrameworkTest;

namespace {

// Carries only a label, so that two components of the same type can be told apart in a result.
struct Marker : engine::Cloneable<Marker> {
    std::string label;
};

class SceneHelpers : public FrameworkTest {
  protected:
    // A null parent leaves the object at the top level. Passing false to SetParent keeps the local
    // position, rotation and scale, so the parent's own transform doesn't alter them.
    GameObject* Child(GameObject* parent, const std::string& name) {
        GameObject* g = GameObject::Create(name);
        if (parent) g->transform()->SetParent(parent->transform(), false);
        return g;
    }
};

TEST_F(SceneHelpers, BreadthFirstFindsTheShallowestDepthFirstThePreOrderFirst) {
    GameObject* root = Child(nullptr, "Root");
    GameObject* first = Child(root, "First");
    // Created under the first child, so a depth-first walk reaches this one before the shallower
    // object of the same name, which breadth-first meets earlier.
    Child(first, "Target")->AddComponent<Marker>()->label = "deep";
    Child(root, "Target")->AddComponent<Marker>()->label = "shallow";
    EXPECT_EQ(TransformFind::FindComponent_BFS<Marker>(root->transform(), "Target")->label,
              "shallow");
    EXPECT_EQ(TransformFind::FindComponent_DFS<Marker>(root->transform(), "Target")->label, "deep");
    EXPECT_EQ(TransformFind::FindChild_BFS(root->transform(), "Root"), root->transform())
        << "the root is tested first";
    EXPECT_EQ(TransformFind::FindChildObject_DFS(root, "Root"), root);
    EXPECT_EQ(log_.lines().size(), 0u);
}

// Each kind of search has its own message: no such object, an object without the component, or a
// path that leads nowhere. The names in the messages are those searched for, except that the tag
// search also names the root.
TEST_F(SceneHelpers, SearchesLogWhatTheyCouldNotFind) {
    GameObject* root = Child(nullptr, "Root");
    Child(root, "Plain");
    EXPECT_EQ(TransformFind::FindChild_ByTag(root->transform(), "Enemy"), nullptr);
    EXPECT_TRUE(log_.Contains("Cann't find child transform Enemy in Root"));
    EXPECT_EQ(TransformFind::FindComponent_BFS<Marker>(root->transform(), "Plain"), nullptr);
    EXPECT_TRUE(log_.Contains("Component is null, type = Marker"));
    EXPECT_EQ(TransformFind::FindComponentByPath<Marker>(root->transform(), "Plain/Nope"), nullptr);
    EXPECT_TRUE(log_.Contains("Transform is null, name = Plain/Nope"));
    log_.Clear();
    // The last argument turns off the message, for callers that expect the object may be missing.
    EXPECT_EQ(TransformFind::FindComponentByPath<Marker>(root->transform(), "Nope", false),
              nullptr);
    EXPECT_EQ(log_.lines().size(), 0u) << "no line without the log flag";
    EXPECT_EQ(log_.CountOfType(engine::LogType::Error), 0u);
}

TEST_F(SceneHelpers, FindByTagAndPath) {
    GameObject* root = Child(nullptr, "Root");
    GameObject* panel = Child(root, "Panel");
    GameObject* button = Child(panel, "Button");
    button->set_tag("Player");
    button->AddComponent<Marker>();
    EXPECT_EQ(TransformFind::FindChild_ByTag(root->transform(), "Player"), button->transform());
    EXPECT_NE(TransformFind::FindComponentByPath<Marker>(root->transform(), "Panel/Button"),
              nullptr);
}

// The root is called "X" too, so a result whose parent is "B" shows that it was skipped. The match
// also lies in the second subtree, which means an unsuccessful first subtree must not end the
// search.
TEST_F(SceneHelpers, FindChildDeepNeverMatchesTheRootAndSearchesEverySubtree) {
    GameObject* root = Child(nullptr, "X");
    Child(Child(root, "A"), "A1");
    Child(Child(root, "B"), "X");
    EXPECT_EQ(TransformFind::FindChildDeep(root->transform(), "X")->gameObject()->parent()->name(),
              "B");
    // Only the root is switched off, yet A1 is no longer found without the flag, although it was
    // never switched off itself.
    root->SetActive(false);
    EXPECT_EQ(TransformFind::FindChildDeep(root->transform(), "A1", false), nullptr);
    EXPECT_NE(TransformFind::FindChildDeep(root->transform(), "A1", true), nullptr);
}

// With the second argument true the helper does its own walk, children before their parent: a1, a,
// off, root. With false the order is parent first: root, a, a1, off. The third argument decides
// whether inactive objects count; the defaults behave like the own walk with them included.
TEST_F(SceneHelpers, GetComponentsDeepOwnWalkIsDeepestFirstAndSkipsInactiveSubtrees) {
    GameObject* root = Child(nullptr, "Root");
    root->AddComponent<Marker>()->label = "root";
    GameObject* a = Child(root, "A");
    a->AddComponent<Marker>()->label = "a";
    Child(a, "A1")->AddComponent<Marker>()->label = "a1";
    GameObject* off = Child(root, "Off");
    off->AddComponent<Marker>()->label = "off";
    off->SetActive(false);
    auto labels = [](const std::vector<Marker*>& v) {
        std::vector<std::string> out;
        for (auto* m : v) out.push_back(m->label);
        return out;
    };
    EXPECT_EQ(labels(TransformFind::GetComponentsDeep<Marker>(root->transform())),
              (std::vector<std::string>{"a1", "a", "off", "root"}));
    EXPECT_EQ(labels(TransformFind::GetComponentsDeep<Marker>(root->transform(), true, false)),
              (std::vector<std::string>{"a1", "a", "root"}));
    EXPECT_EQ(labels(TransformFind::GetComponentsDeep<Marker>(root->transform(), false, true)),
              (std::vector<std::string>{"root", "a", "a1", "off"}));
}

TEST_F(SceneHelpers, GetComponentUpwardLooksAtItselfThenTheAncestors) {
    GameObject* root = Child(nullptr, "Root");
    root->AddComponent<Marker>()->label = "root";
    // Mid has no Marker, so the search has to go past it to reach the root. A null start, below,
    // gives null.
    GameObject* leaf = Child(Child(root, "Mid"), "Leaf");
    EXPECT_EQ(TransformFind::GetComponentUpward<Marker>(leaf->transform())->label, "root");
    EXPECT_EQ(TransformFind::GetComponentUpward<Marker>(nullptr), nullptr);
}

TEST_F(SceneHelpers, LocalEulerAnglesAreNormalisedWorldOnesAreNot) {
    struct Case {
        float in, want;
    };
    // Whole turns are added or removed until the angle is within 0 to 360, both ends allowed: 725
    // - 720 = 5 and -30 + 360 = 330, while 360 itself stays 360.
    for (Case c : {Case{-30, 330}, Case{725, 5}, Case{360, 360}, Case{0, 0}, Case{-720, 0}})
        EXPECT_FLOAT_EQ(TransformFind::NormalizeAngle(c.in), c.want) << c.in;
    GameObject* g = Child(nullptr, "G");
    TransformFind::SetLocalEulerZ(g->transform(), -30);
    // Compared with a tolerance, since an angle may come back slightly off after being turned into
    // a rotation.
    EXPECT_NEAR(g->transform()->localEulerAngles().z, 330, 1e-3);
    TransformFind::SetLocalPositionY(g->transform(), 4);
    TransformFind::SetLocalScaleX(g->transform(), 2);
    // The single-axis setters must leave the other two axes at their earlier values.
    EXPECT_EQ(g->transform()->localPosition(), (engine::Vector3{0, 4, 0}));
    EXPECT_EQ(g->transform()->localScale(), (engine::Vector3{2, 1, 1}));
    TransformFind::ResetLocal(g->transform());
    EXPECT_EQ(g->transform()->localScale(), (engine::Vector3{1, 1, 1}));
}

TEST_F(SceneHelpers, HierarchyAndRelativePaths) {
    GameObject* root = Child(nullptr, "Root");
    GameObject* panel = Child(root, "Panel");
    GameObject* button = Child(panel, "Button");
    // "Panel2" begins with "Panel", so a plain comparison of path beginnings would wrongly take
    // this button as lying under the first panel.
    GameObject* other = Child(Child(root, "Panel2"), "Button");
    EXPECT_EQ(EngineObjectUtil::GetHierarchyPath(button), "Root/Panel/Button");
    EXPECT_EQ(EngineObjectUtil::GetRelativePath(panel, button), "Button");
    EXPECT_EQ(EngineObjectUtil::GetRelativePath(panel, other), "");
    // The path leaves out the ancestor's own name, so an object relative to itself gives an empty
    // text, the same as for an unrelated object. Callers can't tell the two apart by the result.
    EXPECT_EQ(EngineObjectUtil::GetRelativePath(panel, panel), "");
}

// The walk stops at an inactive object without changing it, so Below keeps layer 0 although only
// its parent was switched off.
TEST_F(SceneHelpers, SetLayerLeavesInactiveSubtreesAlone) {
    GameObject* root = Child(nullptr, "Root");
    GameObject* on = Child(root, "On");
    GameObject* off = Child(root, "Off");
    GameObject* underOff = Child(off, "Below");
    off->SetActive(false);
    EngineObjectUtil::SetLayer(root, "UI");
    EXPECT_EQ(root->layer(), 5);
    EXPECT_EQ(on->layer(), 5);
    EXPECT_EQ(off->layer(), 0);
    EXPECT_EQ(underOff->layer(), 0);
    // An unknown layer name is logged and changes nothing; the layer set before remains.
    EngineObjectUtil::SetLayer(root, "NoSuchLayer");
    EXPECT_TRUE(log_.Contains("[EngineObjectUtil]No layer named NoSuchLayer"));
    EXPECT_EQ(root->layer(), 5);
}

TEST_F(SceneHelpers, SetParentIgnoresADeadParentAndDestroyIgnoresTheDead) {
    GameObject* obj = Child(nullptr, "Obj");
    // Held through a handle because a raw pointer would dangle once the object is destroyed; get()
    // then returns null.
    engine::Ref<GameObject> parent = Child(nullptr, "Parent");
    engine::Object::DestroyImmediate(parent.get());
    // A destroyed object reads as null through its handle, as the engine's "null" would.
    EngineObjectUtil::SetParent(obj, parent.get());
    // The cast picks the overload, as a bare nullptr would fit either pointer type.
    EngineObjectUtil::SetParent(obj, static_cast<Transform*>(nullptr));
    EXPECT_EQ(obj->parent(), nullptr);
    SceneObjectUtil::Destroy(parent.get());
    engine::Ref<GameObject> ref = obj;
    SceneObjectUtil::Destroy(obj);
    EXPECT_TRUE(ref) << "destruction waits for the end of the frame";
    // The object is already waiting to be destroyed, and a second request in the same frame must
    // do no harm.
    SceneObjectUtil::Destroy(obj);
    Frame();
    EXPECT_FALSE(ref);
}

// The list counts as full when it holds as many objects as there are names, here two. The walk
// meets A, then the B inside it, and stops, so the later A and B under the root are never added. A
// name is therefore not guaranteed one entry each in general; the count alone ends the search.
TEST_F(SceneHelpers, CollectByNamesStopsOnceTheListIsFull) {
    GameObject* root = Child(nullptr, "Root");
    GameObject* a = Child(root, "A");
    Child(a, "B");
    Child(root, "A");
    Child(root, "B");
    std::vector<Transform*> found;
    SceneObjectUtil::CollectByNames({"A", "B"}, root->transform(), found);
    // An ASSERT, because the lines below index into the list and must not run if it is shorter.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], a->transform());
    EXPECT_EQ(found[1]->gameObject()->parent(), a);
    EXPECT_EQ(SceneObjectUtil::FindByName(root, "B")->parent(), a) << "pre-order, depth first";
}

TEST_F(SceneHelpers, SortingReachesRenderersOfActiveDescendants) {
    auto* renderer = SceneObjectUtil::CreateSpriteObject(
        std::make_shared<engine::Sprite>(engine::Sprite{"coin"}), 3);
    GameObject* obj = renderer->gameObject();
    // The new object takes its name from the sprite.
    EXPECT_EQ(obj->name(), "coin");
    EXPECT_EQ(renderer->sortingOrder, 3);
    GameObject* cube = SceneObjectUtil::MakePrimitive(engine::PrimitiveType::Cube);
    cube->transform()->SetParent(obj->transform(), false);
    GameObject* hidden = SceneObjectUtil::MakePrimitive(engine::PrimitiveType::Quad);
    hidden->transform()->SetParent(obj->transform(), false);
    hidden->SetActive(false);
    // The inner call sets the order and returns the object, so the outer one can set the layer on
    // it. Both reach the cube below it but pass over the inactive quad, whose order stays 0.
    EngineObjectExt::WithSortingLayer(EngineObjectExt::WithSortingOrder(obj, 9), "UI");
    EXPECT_EQ(cube->GetComponent<engine::MeshRenderer>()->sortingOrder, 9);
    EXPECT_EQ(cube->GetComponent<engine::MeshRenderer>()->sortingLayerName, "UI");
    EXPECT_EQ(hidden->GetComponent<engine::MeshRenderer>()->sortingOrder, 0);
    GameObject* copy = SceneObjectUtil::Instantiate(obj);
    EXPECT_EQ(copy->GetComponent<engine::SpriteRenderer>()->sortingOrder, 9)
        << "copies keep their sorting";
}

TEST_F(SceneHelpers, FluentSettersChain) {
    auto* m = Child(nullptr, "M")->AddComponent<Marker>();
    // The setters return the type they were given, so the chain still yields a Marker pointer and
    // not a bare component. The single 2.0f applies to all three axes.
    Marker* same =
        TransformExt::WithLocalScale(TransformExt::WithLocalPosition(m, {1, 2, 3}), 2.0f);
    EXPECT_EQ(same, m);
    EXPECT_EQ(m->transform()->localScale(), (engine::Vector3{2, 2, 2}));
    GameObject* g = EngineObjectExt::WithName(EngineObjectExt::Hide(m->gameObject()), "Renamed");
    EXPECT_FALSE(g->activeSelf());
    EXPECT_EQ(g->name(), "Renamed");
    // The component already exists, so it is returned and no second one is added.
    EXPECT_EQ(SceneObjectUtil::EnsureComponent<Marker>(m), m);
}

// Has a list beside a plain number, so that a copy sharing the list with its source would be
// noticed.
struct Record {
    int n = 0;
    std::vector<std::string> names;
};
PELORIM_JSON_RECORD(Record, n, names)

TEST_F(SceneHelpers, DeepCloneCopiesTheWholeRecord) {
    Record r{3, {"a", "b"}};
    Record c = ObjectUtil::DeepClone(r);
    // Changed after the copy was made; the clone must still hold "a".
    r.names[0] = "changed";
    EXPECT_EQ(c.n, 3);
    EXPECT_EQ(c.names, (std::vector<std::string>{"a", "b"}));
}

}  // namespace
