/*
 * Runs through the engine's and the game's content types in one straight sequence, calling either
 * a function that registers a group or the static StaticType of a single class. The results of
 * StaticType are dropped, so the calls are made for their effect. Nothing is passed from one call
 * to the next, and no condition skips a call. The includes are part of the list: a static member
 * can be called only on a complete class, so a forward declaration would not do. Adding a single
 * class therefore takes its header above and its call below.
 */
#include "game/top/content_types.h"

#include "engine/anim/anim_types.h"
#include "engine/audio/audio_types.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_modifier.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/terrain_collider.h"
#include "engine/render/render_types.h"
#include "engine/timeline/timeline_types.h"
#include "engine/ui/ui_types.h"
#include "game/bird/companion/bird_tools/player_whistle.h"
#include "game/bird/companion/bird_tools/player_whistle_blocker.h"
#include "game/bird/companion/bird_tools/player_whistle_face_trigger.h"
#include "game/bird/companion/bird_tools/player_whistle_trigger.h"
#include "game/bird/companion/bird_tools/whistle_target_fly_to.h"
#include "game/bird/companion/care/bird_audio_effects.h"
#include "game/bird/companion/care/suppress_bird_sound.h"
#include "game/bird/companion/equipment/award_trophy_on_bird_equip_checker.h"
#include "game/bird/companion/equipment/bell_equipment.h"
#include "game/bird/companion/equipment/bewit_helper.h"
#include "game/bird/companion/equipment/bird_equipment.h"
#include "game/bird/companion/equipment/bird_equipment_manager.h"
#include "game/bird/companion/equipment/bird_equipment_transform.h"
#include "game/bird/companion/equipment/bird_material_set.h"
#include "game/bird/companion/equipment/bird_multi_equipment.h"
#include "game/bird/companion/equipment/end_game_release_bird_helper.h"
#include "game/bird/companion/equipment/feed_fake_baby_bird.h"
#include "game/bird/companion/equipment/freakout_baby_bird.h"
#include "game/bird/companion/equipment/pet_switch_helper.h"
#include "game/bird/companion/equipment/pet_switcher.h"
#include "game/bird/companion/equipment/trigger_bird_breathe_fire.h"
#include "game/bird/companion/feeding/bird_eat_object.h"
#include "game/bird/companion/feeding/player_meat.h"
#include "game/bird/companion/health/bird_auto_damage.h"
#include "game/bird/companion/health/bird_damageable.h"
#include "game/bird/companion/health/bird_heal_on_touch.h"
#include "game/bird/companion/interactables/bird_accept_item.h"
#include "game/bird/companion/interactables/bird_accept_item_area.h"
#include "game/bird/companion/interactables/bird_droppable_object.h"
#include "game/bird/companion/interactables/bird_pickupable_object.h"
#include "game/bird/companion/interactables/bird_pickupable_satchel.h"
#include "game/bird/companion/interactables/landed_interaction.h"
#include "game/bird/companion/interactables/landed_interaction_animate.h"
#include "game/bird/companion/interactables/landed_interaction_buff.h"
#include "game/bird/companion/interactables/landed_interaction_dig.h"
#include "game/bird/companion/interactables/landed_interaction_dig_base.h"
#include "game/bird/companion/interactables/landed_interaction_dig_box.h"
#include "game/bird/companion/interactables/landed_interaction_dig_mine.h"
#include "game/bird/companion/interactables/landed_interaction_generic.h"
#include "game/bird/companion/interactables/landed_interaction_health_regen.h"
#include "game/bird/companion/interactables/landed_interaction_landmark.h"
#include "game/bird/companion/interactables/landed_interaction_messenger.h"
#include "game/bird/companion/interactables/landed_interaction_pickup.h"
#include "game/bird/companion/interactables/peck_target.h"
#include "game/bird/companion/interactables/sonar_object.h"
#include "game/bird/companion/interactables/stroke_pet.h"
#include "game/bird/companion/perching/complete_objective_on_bird_land_on_hand.h"
#include "game/bird/companion/perching/exec_on_bird_land_on_hand.h"
#include "game/bird/companion/perching/hand_landing_finger_targets.h"
#include "game/bird/companion/perching/hand_preland_target.h"
#include "game/bird/companion/perching/hand_shake.h"
#include "game/bird/companion/perching/hand_shake_area.h"
#include "game/bird/companion/perching/hand_shake_bone.h"
#include "game/bird/companion/perching/head_lock.h"
#include "game/bird/companion/perching/head_lock_area.h"
#include "game/bird/companion/perching/landed_behaviour.h"
#include "game/bird/companion/stroking/exec_on_bird_stroke.h"
#include "game/bird/companion/stroking/player_stroke_tool.h"
#include "game/bird/flight/brain/bored_bird_activity_attack.h"
#include "game/bird/flight/brain/bored_bird_activity_fly_to.h"
#include "game/bird/flight/brain/bored_bird_activity_hunt.h"
#include "game/bird/flight/brain/bored_bird_activity_multi_fly_to.h"
#include "game/bird/flight/brain/fly_to_target.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/bird/flight/flight_model/baby_bird_flight_limiter.h"
#include "game/bird/flight/flight_model/fly_return.h"
#include "game/bird/flight/flight_model/fly_stats.h"
#include "game/bird/flight/flight_model/physics_fly_maneuvers.h"
#include "game/bird/flight/fly_to/fly_to.h"
#include "game/bird/flight/fly_to/force_nav_area.h"
#include "game/bird/flight/nav3d/find_path_cost_test_component.h"
#include "game/bird/flight/nav3d/nav_graph_3d.h"
#include "game/bird/flight/nav3d/nav_graph_3d_portal_node.h"
#include "game/bird/flight/nav3d/pathfinding_test_component.h"
#include "game/bird/flight/targets/bird_fear_trigger.h"
#include "game/bird/flight/targets/bird_pickup_object_area.h"
#include "game/bird/flight/targets/drop_target_hand.h"
#include "game/bird/flight/targets/fly_to_drop_target.h"
#include "game/bird/flight/targets/fly_to_target_hand.h"
#include "game/bird/flight/targets/fly_to_target_item.h"
#include "game/core/exec/exec_types.h"
#include "game/core/guid_refs/global_references.h"
#include "game/core/options/custom_build_options.h"
#include "game/core/options/custom_build_options_ref.h"
#include "game/core/options/option_definitions.h"
#include "game/core/pools/pool_types.h"
#include "game/core/save/save_object_activator.h"
#include "game/core/scenes/activation_components.h"
#include "game/core/scenes/batched_activation_trigger.h"
#include "game/core/scenes/debug_components.h"
#include "game/core/scenes/dk_scene_manager.h"
#include "game/core/scenes/game_object_awake_manager.h"
#include "game/core/scenes/load_initial_scene.h"
#include "game/core/scenes/load_scene_trigger.h"
#include "game/core/scenes/load_watchers.h"
#include "game/core/scenes/loading_screen.h"
#include "game/core/scenes/optional_scene_wiring.h"
#include "game/core/scenes/scene_container.h"
#include "game/core/scenes/scene_unloader.h"
#include "game/core/scenes/set_occlusion_culling.h"
#include "game/core/scenes/simple_complex_trigger.h"
#include "game/core/scenes/terrain_load_group.h"
#include "game/core/startup/extra_startup.h"
#include "game/core/startup/pre_startup.h"
#include "game/core/timers/event_timer.h"
#include "game/core/updater/expensive_awake.h"
#include "game/core/updater/perf_watch/perf_watch.h"
#include "game/core/updater/perf_watch/test_behaviours.h"
#include "game/core/updater/updater.h"
#include "game/enemies/ground/land_mine.h"
#include "game/enemies/targets/pet_attack_fly_to.h"
#include "game/enemies/targets/pet_attack_target.h"
#include "game/player/damage/activate_on_defeat.h"
#include "game/player/damage/buffable_local_timers.h"
#include "game/player/damage/damageable.h"
#include "game/player/damage/damageable_auto_save.h"
#include "game/player/damage/exec_on_defeat.h"
#include "game/player/melee_whip/player_tool_melee.h"
#include "game/player/player_state/player_auto_damage.h"
#include "game/player/player_state/player_detection_trigger.h"
#include "game/player/player_state/player_linkup.h"
#include "game/player/player_state/player_spawn_point.h"
#include "game/presentation/audio/anim_events/anim_event_audio_types.h"
#include "game/presentation/audio/music/music_types.h"
#include "game/presentation/audio/presentation_audio_types.h"
#include "game/presentation/audio/virtual_groups/virtual_groups_types.h"
#include "game/presentation/bird_glows/bird_glows_types.h"
#include "game/presentation/effects/effects_types.h"
#include "game/presentation/environment/environment_types.h"
#include "game/presentation/post_process/post_process_types.h"
#include "game/presentation/timeline/timeline_clip_types.h"
#include "game/story/conversation/conversation_camera.h"
#include "game/story/conversation/conversation_text_animation.h"
#include "game/story/conversation/hud_timer.h"
#include "game/story/conversation/ink_conversation.h"
#include "game/story/conversation/ink_conversation_starter.h"
#include "game/story/objectives/objective_definition.h"
#include "game/ui/hud/eye_cursor.h"
#include "game/ui/hud/ui_bar_base.h"
#include "game/ui/main_menu/main_menu.h"
#include "game/ui/maps/megamap.h"
#include "game/ui/maps/megamap_camera_controller.h"
#include "game/ui/panels/panel_ui_root.h"
#include "game/ui/panels/player_inventory_ui.h"
#include "game/vr_input/hand_handlers/hand_handler_types.h"
#include "game/vr_input/hand_triggers/bird_vision_return.h"
#include "game/vr_input/hand_triggers/player_hand_bird_vision_trigger.h"
#include "game/vr_input/hand_triggers/player_hand_trigger_crafting.h"
#include "game/vr_input/hand_triggers/player_hand_trigger_exec.h"
#include "game/vr_input/hand_triggers/player_hand_trigger_farm_plot.h"
#include "game/vr_input/hand_triggers/player_hand_trigger_generic.h"
#include "game/vr_input/hand_triggers/player_hand_trigger_generic_exec_int.h"
#include "game/vr_input/hand_triggers/player_hand_trigger_inventory_world_interaction.h"
#include "game/vr_input/hand_triggers/player_hand_trigger_inventory_world_interaction_farm.h"
#include "game/vr_input/hand_triggers/player_hand_trigger_inventory_world_interaction_placement.h"
#include "game/vr_input/hand_triggers/player_hand_trigger_landmark.h"
#include "game/vr_input/hand_triggers/player_hand_trigger_landmark_hint.h"
#include "game/vr_input/hand_triggers/player_hand_trigger_linkup.h"
#include "game/vr_input/hand_triggers/player_hand_trigger_place_object.h"
#include "game/vr_input/hand_triggers/player_hand_trigger_pouch.h"
#include "game/vr_input/hand_triggers/player_hand_trigger_pump.h"
#include "game/vr_input/hand_triggers/player_start_conversation_trigger.h"
#include "game/vr_input/hand_triggers/set_hand_towel_trigger.h"
#include "game/vr_input/hands/hand_types.h"
#include "game/vr_input/hints/generic_highlight.h"
#include "game/vr_input/hints/glyphane_highlight.h"
#include "game/vr_input/hints/interactive_hint.h"
#include "game/vr_input/hints/mesh_highlight.h"
#include "game/vr_input/hints/pointer_dots/interaction_pointer_dots.h"
#include "game/vr_input/hints/skinned_mesh_highlight.h"
#include "game/vr_input/tumbler/hand_tumbler.h"
#include "game/vr_input/tumbler/hand_tumbler_text.h"
#include "game/vr_input/vr_mode/vr_mode_types.h"
#include "game/world/farming/regrowable_prefab.h"
#include "game/world/interactables/exploder_blind.h"
#include "game/world/interactables/impact_bomb_base.h"
#include "game/world/items/auto_pickup_off_ground.h"
#include "game/world/items/crafting_trigger_area.h"
#include "game/world/items/farm_plant.h"
#include "game/world/items/farmable_object.h"
#include "game/world/items/inventory_item.h"
#include "game/world/items/item_manager.h"
#include "game/world/items/minigame_base.h"
#include "game/world/items/player_pickupable_object.h"
#include "game/world/items/player_pull_out_object.h"
#include "platform/audio_middleware/audio_middleware_types.h"

namespace game {

// Each class is named in code, not by a string, so renaming or removing one breaks the build here
// instead of dropping it from the list unnoticed. The opposite slip is silent: nothing in this
// function notices a class that was never added. No flag remembers that the function has run, so a
// second call goes through the whole list again, and an exception leaving one call would skip
// those after it, as nothing is caught here.
void RegisterContentTypes() {
  // The engine's.
  engine::RegisterRenderTypes();
  // The group functions take no arguments, so argument-dependent lookup cannot find them from
  // namespace game, and the engine:: prefix has to stay. Which types a group covers is decided
  // where its function is implemented; a type added to such a group needs no line here.
  engine::RegisterAudioTypes();
  engine::RegisterAnimTypes();
  engine::RegisterTimelineTypes();
  engine::RegisterUiTypes();
  // From here the engine's types are named one at a time, each with its own header among the
  // includes. A further collider, for instance, would need both its include and its call, whereas
  // the groups above change without touching this list.
  engine::BoxCollider::StaticType();
  engine::SphereCollider::StaticType();
  engine::CapsuleCollider::StaticType();
  engine::MeshCollider::StaticType();
  engine::TerrainCollider::StaticType();
  engine::CharacterController::StaticType();
  engine::Rigidbody::StaticType();
  engine::NavMeshSurface::StaticType();
  engine::NavMeshModifier::StaticType();
  engine::NavMeshAgent::StaticType();

  // The core runtime's.
  RegisterExecTypes();
  // Without a prefix this is the game's own function, as is the one for the exec types before it.
  // Both stand for a group, so their members do not appear below by name.
  RegisterPoolTypes();
  Updater::StaticType();
  ExpensiveAwake::StaticType();
  PerfWatch::StaticType();
  // The test behaviours are registered like the rest: no preprocessor condition surrounds them, so
  // a build that compiles this file has them too. Taking one out of a build means guarding its
  // call and, if its header goes as well, the include.
  TimerTest::StaticType();
  SafeTimerTest::StaticType();
  // Includes and calls do not pair one to one. The timers show it: event_timer.h is included, but
  // there is no header named after EventTimerExec or EventTimerReal. Before removing an include
  // whose own class is gone, check that no other call below depends on it.
  EventTimer::StaticType();
  EventTimerExec::StaticType();
  EventTimerReal::StaticType();
  PlayerLoopTest::StaticType();
  BatchWatch::StaticType();
  TriWatch::StaticType();
  // These types are nested, so they are spelled through GlobalReference, the scope that encloses
  // them. GlobalReference itself has no call here; each nested type is listed in its own right,
  // and a new one needs its own line.
  GlobalReference::GlobalReferenceInitList::StaticType();
  GlobalReference::GenericGlobalReference::StaticType();
  GlobalReference::GlobalReferenceGameObject::StaticType();
  GlobalReference::GlobalReferenceTransform::StaticType();
  OptionDefinitions::StaticType();
  CustomBuildOptions::StaticType();
  CustomBuildOptionsRef::StaticType();
  SaveObjectActivator::StaticType();
  PreStartup::StaticType();
  ExtraStartup::StaticType();
  DkSceneManager::StaticType();
  LoadInitialScene::StaticType();
  LoadingScreen::StaticType();
  SceneContainer::StaticType();
  SceneUnloader::StaticType();
  // The class and its header need not share a name: no include is called after GameObjectAwakener.
  // Search the headers for the class, not the include list, to find where it is declared.
  GameObjectAwakener::StaticType();
  ObjectActivationTrigger::StaticType();
  ParticleSystemEmitTrigger::StaticType();
  LoadSceneTrigger::StaticType();
  UnloadSceneTrigger::StaticType();
  PostInitialSpawnEvents::StaticType();
  ActivateOnAllLoadsComplete::StaticType();
  BasicActivationTrigger::StaticType();
  TriggerSetAnimTriggers::StaticType();
  DeactivateNotify::StaticType();
  AnimatorEvents::StaticType();
  SimpleComplexTrigger::StaticType();
  SimpleComplexTriggerChild::StaticType();
  RefreshOptionalScene::StaticType();
  RemoteOptionalSceneSet::StaticType();
  TerrainLoadGroup::StaticType();
  TerrainLoader::StaticType();
  SetOcclusionCulling::StaticType();
  SetOcclusionCullingWithSceneCheck::StaticType();
  // The debugging and demo classes from here on are compiled in unconditionally as well.
  // DestroyIfFinalRelease is no exception: whatever it does in a final release, its type is
  // registered there like the others.
  GCTest::StaticType();
  CaptureShaders::StaticType();
  PreloadMaterials::StaticType();
  DebugSwapMaterial::StaticType();
  BetaVersionLabel::StaticType();
  LogErrorOnAwake::StaticType();
  DestroyIfFinalRelease::StaticType();
  SonavixPreview::StaticType();
  TestSceneLoad::StaticType();
  TestTerrainDataStuff::StaticType();
  DemoTrailer::StaticType();
  DemoToggle::StaticType();
  DemoTrailerInternal::StaticType();
  PlatformObjectToggle::StaticType();
  SceneViewTracker::StaticType();

  // The later subsystems'.
  platform::audio_middleware::RegisterAudioMiddlewareTypes();
  RegisterVirtualGroupTypes();
  RegisterPresentationAudioTypes();
  RegisterAnimEventAudioTypes();
  RegisterMusicTypes();
  RegisterPostProcessTypes();
  RegisterEnvironmentTypes();
  RegisterEffectsTypes();
  RegisterBirdGlowsTypes();
  RegisterTimelineClipTypes();
  // Registering the type does not supply the timer itself. HudTimer::instance() is filled in
  // Awake, so it stays null until a timer has awakened in the world, and callers have to allow for
  // that. The class declares no Describe, and its text and last shown value start afresh with each
  // object.
  HudTimer::StaticType();
  MainMenu::StaticType();
  // Group functions and single classes alternate in this part, so a class without a line of its
  // own may still be covered by a group. Look there before adding it: a type named twice compiles
  // without complaint.
  RegisterVRModeTypes();
  RegisterHandHandlerTypes();
  RegisterHandTypes();
  InteractiveHint::StaticType();
  InteractionPointerDots::StaticType();
  GenericHighlight::StaticType();
  GlyphaneHighlight::StaticType();
  MeshHighlight::StaticType();
  SkinnedMeshHighlight::StaticType();
  PlayerHandTriggerPouch::StaticType();
  PlayerHandTriggerGeneric::StaticType();
  PlayerHandTriggerExec::StaticType();
  PlayerHandTriggerGenericExecInt::StaticType();
  SetHandTowelTrigger::StaticType();
  PlayerHandTriggerLinkup::StaticType();
  PlayerStartConversationTrigger::StaticType();
  PlayerHandBirdVisionTrigger::StaticType();
  BirdVisionReturn::StaticType();
  PlayerHandTriggerLandmark::StaticType();
  PlayerHandTriggerLandmarkHint::StaticType();
  PlayerLinkup::StaticType();
  // Of the conversation classes, those deriving from engine::Behaviour belong in this list.
  // HudConvoMessageManager, InkManager and InkStoryLoader are plain classes reached through static
  // members and have no StaticType to call. InkConversation declares no Describe, so its running
  // flag and chosen options are run-time state that begins as false and empty.
  InkConversation::StaticType();
  // Describes one field, "ink", which refers to the InkConversation registered just before. The
  // string is written apart from the member, so renaming the member leaves the described name as
  // it was. The start count is not described and begins at 0. With a conversation set, two starts
  // in a row count 1, because the second finds it running; with the field empty nothing is marked
  // as running, and the same two calls count 2.
  InkConversationStarter::StaticType();
  // The camera is reached through a static reference that Awake sets and a world reset empties. It
  // is therefore empty before the first camera awakens, and if two awaken, the later one takes the
  // place of the earlier. Neither flag is described, so both begin as false.
  ConversationCamera::StaticType();
  PlayerHandTriggerPump::StaticType();
  PlayerSpawnPoint::StaticType();
  HandTumbler::StaticType();
  HandTumblerText::StaticType();
  // Describes "textComponent" alone; the state of a fade is kept out of the description and starts
  // from its defaults. The reference may be empty: the fade then still runs to its end without a
  // text to change. As an example, a fade from 1 to 0 over 2 seconds after a delay of 1 has used 1
  // of its 2 seconds when 2 have passed, so the opacity is 0.5; it ends after 3.
  ConversationTextAnimation::StaticType();
  PlayerToolMelee::StaticType();
  FlyToTarget::StaticType();
  FlyingPetBrain::StaticType();
  BoredBirdActivityFlyTo::StaticType();
  BoredBirdActivityMultiFlyTo::StaticType();
  BoredBirdActivityAttack::StaticType();
  BoredBirdActivityHunt::StaticType();
  PhysicsFlyManeuvers::StaticType();
  FlyTo::StaticType();
  ForceNavArea::StaticType();
  LandedBehaviour::StaticType();
  HeadLock::StaticType();
  HeadLockArea::StaticType();
  HandPrelandTarget::StaticType();
  HandLandingFingerTargets::StaticType();
  HandShakeBone::StaticType();
  HandShake::StaticType();
  HandShakeArea::StaticType();
  ExecOnBirdLandOnHand::StaticType();
  CompleteObjectiveOnBirdLandOnHand::StaticType();
  FlyToTargetHand::StaticType();
  FlyToTargetItem::StaticType();
  FlyToDropTarget::StaticType();
  DropTargetHand::StaticType();
  BirdPickupObjectArea::StaticType();
  BirdFearTrigger::StaticType();
  FlyStats::StaticType();
  FlyReturn::StaticType();
  BabyBirdFlightLimiter::StaticType();
  BuffableLocalTimers::StaticType();
  Damageable::StaticType();
  DamageableAutoSave::StaticType();
  ExecOnDefeat::StaticType();
  ActivateOnDefeat::StaticType();
  PetAttackTarget::StaticType();
  PetAttackFlyTo::StaticType();
  BirdDroppableObject::StaticType();
  BirdAutoDamage::StaticType();
  BirdDamageable::StaticType();
  PlayerAutoDamage::StaticType();
  PlayerDetectionTrigger::StaticType();
  // Another class without a header of its own name among the includes; it arrives with one of the
  // others. Reordering or trimming the player headers can break this line even though none of them
  // mentions it by name.
  PlayerSockets::StaticType();
  BirdHealOnTouch::StaticType();
  StrokePet::StaticType();
  PlayerStrokeTool::StaticType();
  ExecOnBirdStroke::StaticType();
  PeckTarget::StaticType();
  BirdAcceptItem::StaticType();
  BirdAcceptItemArea::StaticType();
  BirdPickupableObject::StaticType();
  BirdPickupableSatchel::StaticType();
  LandedInteraction::StaticType();
  LandedInteractionMessenger::StaticType();
  LandedInteractionAnimate::StaticType();
  LandedInteractionBuff::StaticType();
  // Classes named as bases get a call of their own next to the concrete ones, here and for
  // WhistleTargetBase, UIBarBase, ExploderBase, ImpactBombBase and MinigameBase. Follow the same
  // pattern for a new family of types.
  LandedInteractionDigBase::StaticType();
  LandedInteractionDig::StaticType();
  LandedInteractionDigBox::StaticType();
  LandedInteractionDigMine::StaticType();
  LandedInteractionGeneric::StaticType();
  LandedInteractionHealthRegen::StaticType();
  LandedInteractionLandmark::StaticType();
  LandedInteractionPickup::StaticType();
  SonarObject::StaticType();
  LandMine::StaticType();
  WhistleTargetBase::StaticType();
  WhistleTargetFlyTo::StaticType();
  RegrowablePrefab::StaticType();
  EyeCursor::StaticType();
  MegamapCameraController::StaticType();
  PlayerPickupableObject::StaticType();
  PlayerPullOutObject::StaticType();
  AutoPickupOffGround::StaticType();
  PlayerWhistle::StaticType();
  PlayerWhistleBlocker::StaticType();
  PlayerWhistleFaceTrigger::StaticType();
  PlayerWhistleTrigger::StaticType();
  BirdEquipmentManager::StaticType();
  BirdEquipment::StaticType();
  BirdMultiEquipment::StaticType();
  BirdEquipmentTransform::StaticType();
  BirdMaterialSet::StaticType();
  BellEquipment::StaticType();
  BewitHelper::StaticType();
  TriggerBirdBreatheFire::StaticType();
  // TrophyManager has no line in this list: it is an ordinary class with virtual functions and a
  // static accessor, not an engine object, and its back-ends are installed by setting a pointer.
  AwardTrophyOnBirdEquipChecker::StaticType();
  PetSwitcher::StaticType();
  PetSwitchHelper::StaticType();
  FeedFakeBabyBird::StaticType();
  FreakoutBabyBird::StaticType();
  EndGameReleaseBirdHelper::StaticType();
  BirdEatObject::StaticType();
  // BirdEatDisplayObject has no include of its own name, and the same holds for PlayerThrowMeat
  // and PlayerMeatTrigger below. Moving one of them to a new header means adding that header
  // above.
  BirdEatDisplayObject::StaticType();
  PlayerMeat::StaticType();
  PlayerThrowMeat::StaticType();
  PlayerMeatTrigger::StaticType();
  BirdAudioEffects::StaticType();
  SuppressBirdSound::StaticType();
  UIBarBase::StaticType();
  ExploderBase::StaticType();
  ExploderBlind::StaticType();
  ImpactBombBase::StaticType();
  PlayerInventoryUI::StaticType();
  Megamap::StaticType();
  ItemManager::StaticType();
  InventoryItem::StaticType();
  PlayerHandTriggerInventoryWorldInteraction::StaticType();
  PlayerHandTriggerCrafting::StaticType();
  PlayerHandTriggerInventoryWorldInteractionFarm::StaticType();
  PlayerHandTriggerInventoryWorldInteractionPlacement::StaticType();
  PlayerHandTriggerPlaceObject::StaticType();
  PlayerHandTriggerFarmPlot::StaticType();
  CraftingTriggerArea::StaticType();
  FarmableObject::StaticType();
  FarmPlant::StaticType();
  MinigameBase::StaticType();
  // An asset type, not a component: it derives from engine::ScriptableObject and uses AERIE_OBJECT
  // where the behaviours use AERIE_COMPONENT. Its Describe is empty and adds no fields, because
  // identity is what counts: ObjectiveManager keys its sets by the address of the definition, so
  // two assets with equal content are two objectives. Loading or completing one twice leaves a
  // single entry, and completing it does not take it out of the loaded set. The manager is a plain
  // class and has no line here.
  ObjectiveDefinition::StaticType();
  PanelUIRoot::StaticType();
  // The headers of the two pathfinding tests end in _component while the classes do not, so a
  // search for the exact class name misses the includes.
  FindPathCostTest::StaticType();
  PathfindingTest::StaticType();
  NavGraph3D::StaticType();
  // The function ends without a result, so a caller learns nothing from it about what was
  // registered. A new type can go beside its relatives or at the end; if its registration needs
  // another type's to come first, that order has to be kept by hand, since nothing here checks it.
  NavGraph3DPortalNode::StaticType();
}

}  // namespace game
