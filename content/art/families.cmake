# Which generator writes which atlases and skeletons. A new family is one line here and
# one script in tools/quorbit-art/gen.
quorbit_art_family(SCRIPT gen_ui.py ATLASES ui)
quorbit_art_family(SCRIPT gen_icons.py ATLASES item_icons equipment_icons interior_icons challenge_effect_icons challenge_ability_icons)
quorbit_art_family(SCRIPT gen_characters.py ATLASES monster_parts monster_icons avatar_parts SKELETONS monster avatar)
quorbit_art_family(SCRIPT gen_cast.py ATLASES cast_parts SKELETONS egg shop_clerk lab_clerk library_mascot apollo luna gacha_draw effect_level_up effect_water effect_holy effect_fire effect_boost effect_battle_bonus effect_exploration_finish)
quorbit_art_family(SCRIPT gen_backgrounds.py ATLASES stage_bg stage_banners interiors exploration title gacha challenge battle shops library
  BUNDLES ${STORY_BG_BUNDLES})
