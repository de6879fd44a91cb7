<?php $id = $_GET['id'] ?? 'home'; ?>
<html <?php language_attributes(); ?>>
<head>
<meta charset="<?php bloginfo( 'charset' ); ?>" />
<?php if ( $t ) : ?><title><?= $t ?></title><?php else : ?><title>Shop</title><?php endif; ?>
<meta name="description" content="<c:out value="${desc}"/>">
<% if @noindex %>
<meta name="robots" content="noindex" v-if="x">
<% end %>
{% if a %}<meta name="keywords" content="{{ k }}">{% endif %}
<cfoutput><meta name="author" content="#a#"></cfoutput>
<!--#if expr="$x" --><asp:Literal ID="l" runat="server" /><!--#endif -->
</head>
<body <?php body_class(); ?>><p>x</p></body>
</html>
