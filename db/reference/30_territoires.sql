-- Education authorities, departments and regions offered by the
-- establishment parameters.
INSERT INTO ACADEMIES (ACAD_ID, LIBELLE) VALUES
  ('00', 'HORS-ACADEMIE'), ('01', 'Paris'), ('02', 'Aix-Marseille'), ('03', 'Besançon'), ('04', 'Bordeaux'),
  ('05', 'Caen'), ('06', 'Clermont-Ferrand'), ('07', 'Dijon'), ('08', 'Grenoble'), ('09', 'Lille'),
  ('10', 'Lyon'), ('11', 'Montpellier'), ('12', 'Nancy-Metz'), ('13', 'Poitiers'), ('14', 'Rennes'),
  ('15', 'Strasbourg'), ('16', 'Toulouse'), ('17', 'Nantes'), ('18', 'Orléans-Tours'), ('19', 'Reims'),
  ('20', 'Amiens'), ('21', 'Rouen'), ('22', 'Limoges'), ('23', 'Nice'), ('24', 'Créteil'),
  ('25', 'Versailles'), ('27', 'Corse'), ('28', 'La Réunion'), ('31', 'Martinique'), ('32', 'Guadeloupe'),
  ('33', 'Guyane');

INSERT INTO DEPARTEMENTS (DEPARTEMENT_ID, LIBELLE) VALUES
  ('01', 'Ain'), ('02', 'Aisne'), ('03', 'Allier'), ('04', 'Alpes-de-Haute-Provence'), ('05', 'Hautes-Alpes'),
  ('06', 'Alpes-Maritimes'), ('07', 'Ardèche'), ('08', 'Ardennes'), ('09', 'Ariège'), ('10', 'Aube'),
  ('11', 'Aude'), ('12', 'Aveyron'), ('13', 'Bouches-du-Rhône'), ('14', 'Calvados'), ('15', 'Cantal'),
  ('16', 'Charente'), ('17', 'Charente-Maritime'), ('18', 'Cher'), ('19', 'Corrèze'), ('2A', 'Corse-du-Sud'),
  ('2B', 'Haute-Corse'), ('21', 'Côte-d''Or'), ('22', 'Côtes-d''Armor'), ('23', 'Creuse'), ('24', 'Dordogne'),
  ('25', 'Doubs'), ('26', 'Drôme'), ('27', 'Eure'), ('28', 'Eure-et-Loir'), ('29', 'Finistère'),
  ('30', 'Gard'), ('31', 'Haute-Garonne'), ('32', 'Gers'), ('33', 'Gironde'), ('34', 'Hérault'),
  ('35', 'Ille-et-Vilaine'), ('36', 'Indre'), ('37', 'Indre-et-Loire'), ('38', 'Isère'), ('39', 'Jura'),
  ('40', 'Landes'), ('41', 'Loir-et-Cher'), ('42', 'Loire'), ('43', 'Haute-Loire'), ('44', 'Loire-Atlantique'),
  ('45', 'Loiret'), ('46', 'Lot'), ('47', 'Lot-et-Garonne'), ('48', 'Lozère'), ('49', 'Maine-et-Loire'),
  ('50', 'Manche'), ('51', 'Marne'), ('52', 'Haute-Marne'), ('53', 'Mayenne'), ('54', 'Meurthe-et-Moselle'),
  ('55', 'Meuse'), ('56', 'Morbihan'), ('57', 'Moselle'), ('58', 'Nièvre'), ('59', 'Nord'),
  ('60', 'Oise'), ('61', 'Orne'), ('62', 'Pas-de-Calais'), ('63', 'Puy-de-Dôme'), ('64', 'Pyrénées-Atlantiques'),
  ('65', 'Hautes-Pyrénées'), ('66', 'Pyrénées-Orientales'), ('67', 'Bas-Rhin'), ('68', 'Haut-Rhin'), ('69', 'Rhône'),
  ('70', 'Haute-Saône'), ('71', 'Saône-et-Loire'), ('72', 'Sarthe'), ('73', 'Savoie'), ('74', 'Haute-Savoie'),
  ('75', 'Paris'), ('76', 'Seine-Maritime'), ('77', 'Seine-et-Marne'), ('78', 'Yvelines'), ('79', 'Deux-Sèvres'),
  ('80', 'Somme'), ('81', 'Tarn'), ('82', 'Tarn-et-Garonne'), ('83', 'Var'), ('84', 'Vaucluse'),
  ('85', 'Vendée'), ('86', 'Vienne'), ('87', 'Haute-Vienne'), ('88', 'Vosges'), ('89', 'Yonne'),
  ('90', 'Territoire de Belfort'), ('91', 'Essonne'), ('92', 'Hauts-de-Seine'), ('93', 'Seine-Saint-Denis'),
  ('94', 'Val-de-Marne'), ('95', 'Val-d''Oise'), ('971', 'Guadeloupe'), ('972', 'Martinique'), ('973', 'Guyane'),
  ('974', 'La Réunion');

INSERT INTO REGIONS (REGION_ID, LIBELLE) VALUES
  ('01', 'Guadeloupe'), ('02', 'Martinique'), ('03', 'Guyane'), ('04', 'La Réunion'), ('11', 'Île-de-France'),
  ('21', 'Champagne-Ardenne'), ('22', 'Picardie'), ('23', 'Haute-Normandie'), ('24', 'Centre'),
  ('25', 'Basse-Normandie'), ('26', 'Bourgogne'), ('31', 'Nord-Pas-de-Calais'), ('41', 'Lorraine'),
  ('42', 'Alsace'), ('43', 'Franche-Comté'), ('52', 'Pays de la Loire'), ('53', 'Bretagne'),
  ('54', 'Poitou-Charentes'), ('72', 'Aquitaine'), ('73', 'Midi-Pyrénées'), ('74', 'Limousin'),
  ('82', 'Rhône-Alpes'), ('83', 'Auvergne'), ('91', 'Languedoc-Roussillon'),
  ('93', 'Provence-Alpes-Côte d''Azur'), ('94', 'Corse');
